#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/data_asset.h"
#include "platform/core/ref.h"
#include "platform/core/resources.h"
#include "quorvel_tools/core/design_patterns/helpers/type_name.h"
#include "quorvel_tools/core/design_patterns/singleton_scriptable_object_attribute.h"

namespace QuorvelTools::Core::DesignPatterns {

template <class T = void>
class SingletonScriptableObject;

/// The part every singleton asset class shares: the registry of classes loaded at start-up.
template <>
class SingletonScriptableObject<void> : public canopy::DataAsset {
public:
    using canopy::DataAsset::DataAsset;

    /// Registers this asset as its class's Instance.
    virtual void Initialize() = 0;

    /// One registered class: its type, its full name and how its asset is loaded.
    struct ClassEntry {
        /// The class and its dotted full name.
        ///@{
        std::type_index type;
        std::string fullName;
        ///@}
        /// Loads the class's asset by its file name; nullptr without an attribute or a resource.
        SingletonScriptableObject<void>* (*load)();
    };

    /// Adds T to the classes loaded at start-up; abstract classes and repeats are left out. Returns true so
    /// that it can initialise a static.
    template <class T>
    static bool Register() {
        static_assert(std::is_base_of_v<SingletonScriptableObject<void>, T>,
                      "only SingletonScriptableObject classes are loaded at start-up");
        if constexpr (!std::is_abstract_v<T>) {
            AddClass({std::type_index(typeid(T)), Helpers::FullClassName<T>(),
                      []() -> SingletonScriptableObject<void>* {
                          constexpr auto attribute = SingletonScriptableObjectAttributeOf<T>();
                          if constexpr (attribute.has_value()) {
                              return canopy::Resources::Load<T>(attribute->Filename());
                          } else {
                              return nullptr;
                          }
                      }});
        }
        return true;
    }
    /// Takes a class out of the registry (tests that register their own classes).
    static void Unregister(std::type_index type);

    /// The registered classes, in registration order.
    [[nodiscard]] static const std::vector<ClassEntry>& RegisteredClasses();

    /// For every registered class with an attribute: load its asset and Initialize() it. A missing
    /// resource leaves the class's Instance none. Runs from the engine's start-up.
    static void LoadAll();

private:
    static void AddClass(ClassEntry entry);
};

/// SingletonScriptableObject<T>: a data asset class whose one instance is loaded from the
/// application's resources at start-up, by the file name its SingletonScriptableObjectAttribute
/// gives, and reached through T::Instance().
///
/// As with SingletonAutoInitialize, a class joins a static registry at its definition:
///
/// @code
///   static const bool kRegistered = SingletonScriptableObject<>::Register<BuildSetting>();
/// @endcode
///
/// Classes without the attribute are registered but skipped by the start-up routine.
template <class T>
class SingletonScriptableObject : public SingletonScriptableObject<void> {
public:
    using SingletonScriptableObject<void>::SingletonScriptableObject;

    /// The registered asset, or nullptr (no resource, or the asset has been destroyed).
    [[nodiscard]] static T* Instance() { return instance.Get(); }

    /// Registers this asset as T's Instance.
    void Initialize() override { instance = static_cast<T*>(this); }

private:
    static inline canopy::Ref<T> instance;
};

}  // namespace QuorvelTools::Core::DesignPatterns
