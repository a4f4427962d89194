#pragma once

#include <concepts>
#include <optional>
#include <string_view>

namespace QuorvelTools::Core::Attributes {

/// Names a compile-time symbol that the build tooling defines for whoever carries the attribute. A
/// carrier declares `static constexpr ScriptingSymbolAttribute scriptingSymbolAttribute{"NAME"};`.
/// The attribute class carries the library's own symbol, "QUORVELCORE".
class ScriptingSymbolAttribute {
public:
    /// The symbol's name, as the build tooling defines it.
    ///@{
    constexpr explicit ScriptingSymbolAttribute(std::string_view value) : value_(value) {}
    [[nodiscard]] constexpr std::string_view Value() const { return value_; }
    ///@}

    /// The mark this class itself carries.
    static const ScriptingSymbolAttribute scriptingSymbolAttribute;

private:
    std::string_view value_;
};

inline constexpr ScriptingSymbolAttribute ScriptingSymbolAttribute::scriptingSymbolAttribute{"QUORVELCORE"};

template <class T>
concept HasScriptingSymbol = requires {
    { T::scriptingSymbolAttribute } -> std::convertible_to<ScriptingSymbolAttribute>;
};

/// The symbol a class carries (its own or inherited), or none.
template <class T>
[[nodiscard]] constexpr std::optional<std::string_view> ScriptingSymbolOf() {
    if constexpr (HasScriptingSymbol<T>) {
        return T::scriptingSymbolAttribute.Value();
    } else {
        return std::nullopt;
    }
}

}  // namespace QuorvelTools::Core::Attributes
