#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "quorvel_tools/core/build_helpers/script_execution_order_attribute.h"
#include "quorvel_tools/core/design_patterns/helpers/singleton_host.h"
#include "quorvel_tools/core/design_patterns/helpers/type_name.h"

namespace QuorvelTools::Core::DesignPatterns {

template <class T = void>
class SingletonAutoInitialize;

/// The part every start-up component class shares: the registry and the start-up routine.
template <>
class SingletonAutoInitialize<void> : public canopy::Behaviour {
public:
    /// One registered class: its type, its full name and how a component of it is added to a host object.
    struct ClassEntry {
        /// The class, its dotted full name, and the function that adds a new component of it to `host`.
        ///@{
        std::type_index type;
        std::string fullName;
        void (*addTo)(canopy::SceneObject& host);
        ///@}
    };

    /// Adds T to the classes made at start-up; abstract classes and repeats are left out. Returns
    /// true so that it can initialise a static.
    template <class T>
    static bool Register() {
        static_assert(std::is_base_of_v<SingletonAutoInitialize<void>, T>,
                      "only SingletonAutoInitialize classes are made at start-up");
        if constexpr (!std::is_abstract_v<T>) {
            AddClass({std::type_index(typeid(T)), Helpers::FullClassName<T>(), [](canopy::SceneObject& host) {
                          auto made = std::make_unique<T>();
                          canopy::Behaviour::NoteFrameHooks(*made);
                          Helpers::AddToHost(host, std::move(made));
                      }});
        }
        return true;
    }
    /// Takes a class out of the registry (tests that register their own classes).
    static void Unregister(std::type_index type);

    /// The registered classes, in registration order.
    [[nodiscard]] static const std::vector<ClassEntry>& RegisteredClasses();

    /// For every registered class: a new scene object named with its full name, a new component of
    /// the class on it, and the object kept across scene loads. Runs from the engine's start-up.
    static void InitializeAll();

private:
    static void AddClass(ClassEntry entry);
};

/// SingletonAutoInitialize<T>: a component class of which one instance is made at application
/// start, before the first scene loads, on its own scene object kept across scene loads.
///
/// C++ cannot list the classes of a program, so a class joins a static registry at its definition,
/// in its own .cpp file (the library is linked whole, so the registrar is kept):
///
/// @code
///   static const bool kRegistered = SingletonAutoInitialize<>::Register<AppVersion>();
/// @endcode
///
/// The start-up routine then makes one object per registered concrete class, in registration order.
///
/// SingletonAutoInitialize<> (no argument) is the common base that holds the registry and the
/// routine; SingletonAutoInitialize<T> is what classes derive from.
template <class T>
class SingletonAutoInitialize : public SingletonAutoInitialize<void> {
public:
    QUORVEL_SCRIPT_EXECUTION_ORDER(-1100)

    /// The stored instance: no lookup, no creation. nullptr before start-up or after it is destroyed.
    [[nodiscard]] static T* Instance() { return _instance.Get(); }

protected:
    /// The same as Instance(), for subclasses that redeclare that name.
    [[nodiscard]] static T* instance() { return _instance.Get(); }

    /// Engine hook: stores this instance.
    void Awake() override { _instance = static_cast<T*>(this); }

private:
    static inline canopy::Ref<T> _instance;
};

}  // namespace QuorvelTools::Core::DesignPatterns
