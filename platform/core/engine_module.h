#pragma once
// A facility that the frame loop drives at fixed points: physics, input, tweens, rendering.
// Modules live in the engine (one of each type) and are created on first use.

namespace canopy {

class EngineModule {
public:
    virtual ~EngineModule() = default;
    // After FixedUpdate in every physics step: simulate, then deliver contacts.
    virtual void OnPhysicsStep(float /*fixedDeltaTime*/) {}
    // Once a frame, before Start and Update.
    virtual void OnReadInput() {}
    // Once a frame, after frame routines and before LateUpdate.
    virtual void OnTweens() {}
    virtual void OnRender() {}
    // After pending destructions and scene loads.
    virtual void OnEndOfFrame() {}
};

}  // namespace canopy
