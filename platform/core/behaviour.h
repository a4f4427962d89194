#pragma once
// Behaviour: a component with an enabled flag and the engine's lifecycle messages.
//
// Order of messages: Awake (on creation, or on first activation if created inactive), OnEnable,
// Start (before the first Update), then Update / LateUpdate per frame and FixedUpdate per physics
// step, contact messages after each physics step, and OnDisable / OnDestroy at the end.

#include <cstdint>
#include <type_traits>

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

    // The component as a behaviour, or nullptr: a flag read instead of a dynamic_cast, for the
    // engine's walks over components.
    [[nodiscard]] static Behaviour* From(Component* c) {
        return c && c->isBehaviour_ ? static_cast<Behaviour*>(c) : nullptr;
    }

    // Per-frame hooks a type may leave to the empty defaults above; the engine skips those calls.
    enum FrameHook : std::uint8_t { kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4 };
    // Notes which frame hooks T overrides (called where T is known: AddComponent<T> and the type
    // registry's factory). A behaviour whose type was never noted gets every call.
    template <class T>
    static void NoteFrameHooks(T& behaviour);

private:
    friend class Engine;
    std::uint8_t frameHooks_ = kUpdate | kLateUpdate | kFixedUpdate;
    friend class RoutineScheduler;
    std::uint32_t firstRoutine_ = 0xffffffffu;  // head of the scheduler's list of this one's routines
    bool enabled_ = true;
    bool awake_ = false;        // Awake delivered
    bool started_ = false;      // Start delivered
    bool live_ = false;         // OnEnable delivered and OnDisable not since
    bool startQueued_ = false;  // waiting in the engine's start queue
    // Where the behaviour stands with the engine's per-frame list: it joins between frames.
    enum class ListState : std::uint8_t { kNone, kJoining, kListed };
    ListState listState_ = ListState::kNone;
    std::uint32_t listIndex_ = 0;  // index in the engine's list named by listState_ (joining or listed)
    // While listed: the index in the engine's list of each frame hook it has (FrameHook bit i's at i).
    std::uint32_t hookIndex_[3] = {};
};

namespace detail {

// Whether T's Update (LateUpdate, FixedUpdate) is still Behaviour's own. A hook T hides from us
// (private, overloaded) counts as overridden, which only costs a call.
#define CANOPY_INHERITS_HOOK(Hook)                                            \
    template <class T>                                                        \
    constexpr bool Inherits##Hook() {                                         \
        if constexpr (requires { &T::Hook; }) {                               \
            return std::is_same_v<decltype(&T::Hook), void (Behaviour::*)()>; \
        } else {                                                              \
            return false;                                                     \
        }                                                                     \
    }
CANOPY_INHERITS_HOOK(Update)
CANOPY_INHERITS_HOOK(LateUpdate)
CANOPY_INHERITS_HOOK(FixedUpdate)
#undef CANOPY_INHERITS_HOOK

}  // namespace detail

template <class T>
void Behaviour::NoteFrameHooks(T& behaviour) {
    if constexpr (std::is_base_of_v<Behaviour, T>) {
        std::uint8_t hooks = 0;
        hooks |= detail::InheritsUpdate<T>() ? 0 : kUpdate;
        hooks |= detail::InheritsLateUpdate<T>() ? 0 : kLateUpdate;
        hooks |= detail::InheritsFixedUpdate<T>() ? 0 : kFixedUpdate;
        static_cast<Behaviour&>(behaviour).frameHooks_ = hooks;
    }
}

}  // namespace canopy
