#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace QuorvelTools::Core::DesignPatterns {

/// State<M>: one state of a StateMachineMonoBehaviour<M>, a component on the machine's own scene
/// object. A state switches its machine itself (EnableState / DisableState).
template <class M>
class State : public canopy::Behaviour {
public:
    /// The machine this state belongs to (set by InitializeState), and whether the state is running.
    ///@{
    [[nodiscard]] M* Context() const { return context.Get(); }
    [[nodiscard]] bool Activate() const { return activate; }
    ///@}

    /// Asks the machine to make this the current state.
    void EnableState() {
        if (M* machine = context.Get()) {
            machine->SwitchToState(this);
        }
    }
    /// Asks the machine to run no state, whichever state is current.
    void DisableState() {
        if (M* machine = context.Get()) {
            machine->SwitchToState(static_cast<State*>(nullptr));
        }
    }

    /// Called by the machine as it adds the state; overrides call the base.
    virtual void InitializeState(M* _stateMachine) { context = _stateMachine; }
    /// Overrides call the base so that Activate stays right.
    virtual void StartState() { activate = true; }
    /// Called by the machine in its own Update, FixedUpdate and LateUpdate while this is the current state.
    ///@{
    virtual void UpdateState() {}
    virtual void FixedUpdateState() {}
    virtual void LateUpdateState() {}
    ///@}
    /// Called as the machine leaves this state; overrides call the base.
    virtual void EndState() { activate = false; }

protected:
    /// The fields behind Context() and Activate().
    ///@{
    canopy::Ref<M> context;
    bool activate = false;
    ///@}
};

}  // namespace QuorvelTools::Core::DesignPatterns
