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

template <>
class SingletonScriptableObject<void> : public canopy::DataAsset {
public:
    using canopy::DataAsset::DataAsset;

    /// Registers this asset as its class's Instance.
    virtual void Initialize() = 0;

    struct ClassEntry {
        std::type_index type;
        std::string fullName;
        /// Loads the class's asset by its file name; nullptr without an attribute or a resource.
        SingletonScriptableObject<void>* (*load)();
    };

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
    static void Unregister(std::type_index type);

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

    void Initialize() override { instance = static_cast<T*>(this); }

private:
    static inline canopy::Ref<T> instance;
};

}  // namespace QuorvelTools::Core::DesignPatterns
