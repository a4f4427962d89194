#pragma once
// A facility that the frame loop drives at fixed points: physics, input, tweens, rendering.
// Modules live in the engine (one of each type) and are created on first use.

#include <cstdint>
#include <type_traits>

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

    // The hooks above, as bits: the engine calls a module only at the hooks its type overrides.
    enum Hook : std::uint8_t { kPhysicsStep = 1, kReadInput = 2, kTweens = 4, kRender = 8, kEndOfFrame = 16 };
    static constexpr int kHookCount = 5;
    template <class M>
    static constexpr std::uint8_t HooksOf();
};

namespace detail {

// Whether M's hook is still EngineModule's own. A hook M hides from us (private, overloaded)
// counts as overridden, which only costs a call.
#define CANOPY_MODULE_INHERITS(Hook)                                                  \
    template <class M>                                                                \
    constexpr bool ModuleInherits##Hook() {                                           \
        if constexpr (requires { &M::Hook; }) {                                       \
            return std::is_same_v<decltype(&M::Hook), decltype(&EngineModule::Hook)>; \
        } else {                                                                      \
            return false;                                                             \
        }                                                                             \
    }
CANOPY_MODULE_INHERITS(OnPhysicsStep)
CANOPY_MODULE_INHERITS(OnReadInput)
CANOPY_MODULE_INHERITS(OnTweens)
CANOPY_MODULE_INHERITS(OnRender)
CANOPY_MODULE_INHERITS(OnEndOfFrame)
#undef CANOPY_MODULE_INHERITS

}  // namespace detail

template <class M>
constexpr std::uint8_t EngineModule::HooksOf() {
    std::uint8_t hooks = 0;
    hooks |= detail::ModuleInheritsOnPhysicsStep<M>() ? 0 : kPhysicsStep;
    hooks |= detail::ModuleInheritsOnReadInput<M>() ? 0 : kReadInput;
    hooks |= detail::ModuleInheritsOnTweens<M>() ? 0 : kTweens;
    hooks |= detail::ModuleInheritsOnRender<M>() ? 0 : kRender;
    hooks |= detail::ModuleInheritsOnEndOfFrame<M>() ? 0 : kEndOfFrame;
    return hooks;
}

}  // namespace canopy
