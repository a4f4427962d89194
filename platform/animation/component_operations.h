#pragma once
// Named operations of components: what an animation event (or any data-driven call) invokes by
// name on the components of a scene object, without run-time reflection.
//
// A class exposes an argument-less member function under a name once, from its own .cpp:
//
//   CANOPY_REGISTER_OPERATION(AnimationEvent, "Event", &AnimationEvent::Event);
//
// Registrations apply to subclasses too (the call goes through a dynamic_cast).

#include <functional>
#include <string>
#include <string_view>

namespace canopy {

class Component;
class SceneObject;

class ComponentOperations {
public:
    using Matches = bool (*)(const Component&);
    using Call = std::function<void(Component&)>;

    template <class T>
    static bool Register(std::string name, void (T::*method)()) {
        return Add(
            std::move(name), [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; },
            [method](Component& c) { (static_cast<T&>(c).*method)(); });
    }
    static bool Add(std::string name, Matches matches, Call call);

    // Calls the operation on every component of the object that offers it, in component order,
    // once per component. Returns how many were called.
    static int Invoke(SceneObject& target, std::string_view name);
    [[nodiscard]] static bool Offers(Component& component, std::string_view name);
};

}  // namespace canopy

#define CANOPY_OPERATION_CAT2(a, b) a##b
#define CANOPY_OPERATION_CAT(a, b) CANOPY_OPERATION_CAT2(a, b)
#define CANOPY_REGISTER_OPERATION(T, NAME, METHOD)                                                    \
    [[maybe_unused]] static const bool CANOPY_OPERATION_CAT(canopy_registered_operation_, __LINE__) = \
        ::canopy::ComponentOperations::Register<T>(NAME, METHOD)
