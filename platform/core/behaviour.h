#pragma once
// Behaviour: a component with an enabled flag and the engine's lifecycle messages.
//
// Order of messages: Awake (on creation, or on first activation if created inactive), OnEnable,
// Start (before the first Update), then Update / LateUpdate per frame and FixedUpdate per physics
// step, contact messages after each physics step, and OnDisable / OnDestroy at the end.

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace canopy {

class Collider;
class Collision;

class Behaviour : public Component {
public:
    Behaviour() = default;
    Behaviour(const Behaviour&) = delete;
    Behaviour& operator=(const Behaviour&) = delete;

    [[nodiscard]] bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // Enabled and on an object active in the hierarchy, with OnEnable delivered.
    [[nodiscard]] bool isActiveAndEnabled() const { return live_; }

    // Frame routines: the first step runs inside this call. The routine belongs to this component
    // and stops when its object is deactivated or the component destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}

    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}

private:
    friend class Engine;
    friend class RoutineScheduler;
    std::uint32_t firstRoutine_ = 0xffffffffu;  // head of the scheduler's list of this one's routines
    bool enabled_ = true;
    bool awake_ = false;          // Awake delivered
    bool started_ = false;        // Start delivered
    bool live_ = false;           // OnEnable delivered and OnDisable not since
    bool startQueued_ = false;    // waiting in the engine's start queue
    std::uint8_t listState_ = 0;  // 0: in no per-frame list, 1: waiting to join, 2: in the list
    std::uint32_t listIndex_ = 0;  // index in the engine's list named by listState_
};

}  // namespace canopy
