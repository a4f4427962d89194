#pragma once

#include <concepts>
#include <optional>
#include <string_view>

namespace QuorvelTools::Core::DesignPatterns {

/// The resource name under which a singleton data asset class is loaded at start-up. A class states
/// it with `static constexpr SingletonScriptableObjectAttribute singletonScriptableObjectAttribute{"Name"};`;
/// name lookup finds it in a base class too, so derived classes inherit it.
class SingletonScriptableObjectAttribute {
public:
    /// The name of the asset file the one instance is loaded from.
    ///@{
    constexpr explicit SingletonScriptableObjectAttribute(std::string_view filename) : filename(filename) {}
    [[nodiscard]] constexpr std::string_view Filename() const { return filename; }
    ///@}

private:
    std::string_view filename;
};

template <class T>
concept HasSingletonScriptableObjectAttribute = requires {
    { T::singletonScriptableObjectAttribute } -> std::convertible_to<SingletonScriptableObjectAttribute>;
};

/// T's own or inherited attribute, or none.
template <class T>
[[nodiscard]] constexpr std::optional<SingletonScriptableObjectAttribute>
SingletonScriptableObjectAttributeOf() {
    if constexpr (HasSingletonScriptableObjectAttribute<T>) {
        return T::singletonScriptableObjectAttribute;
    } else {
        return std::nullopt;
    }
}

}  // namespace QuorvelTools::Core::DesignPatterns
