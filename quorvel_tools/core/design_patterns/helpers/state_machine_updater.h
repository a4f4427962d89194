#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/event.h"

namespace QuorvelTools::Core::DesignPatterns::Helpers {

/// Turns the engine's per-frame, physics-step and late per-frame calls into events, for code that
/// is not a component.
class StateMachineUpdater : public canopy::Behaviour {
public:
    /// Raised from the updater's own frame hooks, so a state machine hears every frame step.
    ///@{
    canopy::Event<> OnUpdate;
    canopy::Event<> OnFixedUpdate;
    canopy::Event<> OnLateUpdate;
    ///@}

protected:
    /// Engine hooks: each raises its event.
    ///@{
    void Update() override { OnUpdate.Invoke(); }
    void FixedUpdate() override { OnFixedUpdate.Invoke(); }
    void LateUpdate() override { OnLateUpdate.Invoke(); }
    ///@}
};

}  // namespace QuorvelTools::Core::DesignPatterns::Helpers
