#pragma once

#include <concepts>
#include <cstdint>

namespace QuorvelTools::Core::DesignPatterns {

enum class DontDestroyOnLoadMode : std::int32_t { Enable = 0, Disable = 1 };
enum class MultipleInstanceMode : std::int32_t { Replace = 0, Ignore = 1 };
enum class AutoCreateMode : std::int32_t { Enable = 0, Disable = 1 };
enum class DestroyMode : std::int32_t { Component = 0, GameObject = 1 };

/// How a Singleton<T> class behaves: kept across scene loads or not, what happens to a second
/// instance, whether a lookup may create one, and what a destroy takes with it.
///
/// A class states it with a static member, `static constexpr SingletonAttribute singletonAttribute{...};`.
/// Name lookup finds the member in a base class too, so a derived class inherits its base's setting
/// exactly as a class attribute is inherited, and may declare its own to override it.
class SingletonAttribute {
public:
    /// The four modes, in the order the class's fields list them.
    constexpr SingletonAttribute(DontDestroyOnLoadMode dontDestroyOnLoad,
                                 MultipleInstanceMode multipleInstance, AutoCreateMode autoCreate,
                                 DestroyMode destroy)
        : dontDestroyOnLoad(dontDestroyOnLoad),
          multipleInstance(multipleInstance),
          autoCreate(autoCreate),
          destroy(destroy) {}

    /// What a class without the attribute gets.
    [[nodiscard]] static constexpr SingletonAttribute Default() {
        return {DontDestroyOnLoadMode::Enable, MultipleInstanceMode::Ignore, AutoCreateMode::Enable,
                DestroyMode::Component};
    }

    /// Read access to the four modes.
    ///@{
    [[nodiscard]] constexpr DontDestroyOnLoadMode DontDestroyOnLoad() const { return dontDestroyOnLoad; }
    [[nodiscard]] constexpr MultipleInstanceMode MultipleInstance() const { return multipleInstance; }
    [[nodiscard]] constexpr AutoCreateMode AutoCreate() const { return autoCreate; }
    [[nodiscard]] constexpr DestroyMode Destroy() const { return destroy; }
    ///@}

    /// Two attributes are equal when all four modes are.
    friend constexpr bool operator==(const SingletonAttribute&, const SingletonAttribute&) = default;

private:
    DontDestroyOnLoadMode dontDestroyOnLoad;
    MultipleInstanceMode multipleInstance;
    AutoCreateMode autoCreate;
    DestroyMode destroy;
};

template <class T>
concept HasSingletonAttribute = requires {
    { T::singletonAttribute } -> std::convertible_to<SingletonAttribute>;
};

/// T's own or inherited attribute, or the defaults.
template <class T>
[[nodiscard]] constexpr SingletonAttribute SingletonAttributeOf() {
    if constexpr (HasSingletonAttribute<T>) {
        return T::singletonAttribute;
    } else {
        return SingletonAttribute::Default();
    }
}

}  // namespace QuorvelTools::Core::DesignPatterns
