#pragma once
// The compact JSON text of a record written straight into a string, without the JSON tree that
// FieldsToJson builds: a save written at every win then reuses the string's storage and allocates
// nothing. The text is byte for byte what FieldsToJson(record).dump() gives, so files stay the same
// to every build that reads them. Only what that is plainly the same for is written here: bools,
// integers, enumerations, strings of printable ASCII that JSON leaves unescaped, lists and nested
// records of those, under names of the same kind that no two fields share. Anything else (a
// floating-point number, whose shortest form is the JSON library's own; a string JSON escapes or
// whose UTF-8 it checks) makes the writer answer false, and the caller dumps the tree.

#include <array>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "quorvel_tools/core/save/save_fields.h"

namespace QuorvelTools::Core::Save {

namespace detail {

// Text JSON writes as it is, between quotes: printable ASCII but the quote and the backslash.
inline bool PlainText(std::string_view text) {
    for (const char c : text) {
        if (c < 0x20 || c > 0x7e || c == '"' || c == '\\') {
            return false;
        }
    }
    return true;
}

template <FieldDescribed T>
bool PlainNames() {
    static const bool plain = [] {
        return std::apply(
            [](const auto&... field) {
                const std::array<std::string_view, sizeof...(field)> names{field.name...};
                for (std::size_t i = 0; i < names.size(); ++i) {
                    if (!PlainText(names[i])) {
                        return false;
                    }
                    for (std::size_t j = 0; j < i; ++j) {
                        if (names[j] == names[i]) {
                            return false;  // the tree keeps one member for both
                        }
                    }
                }
                return true;
            },
            T::SaveFields());
    }();
    return plain;
}

template <class Int>
void AppendInteger(Int value, std::string& out) {
    char digits[24];
    const auto written = std::to_chars(std::begin(digits), std::end(digits), value);
    out.append(digits, written.ptr);
}

template <FieldDescribed T>
bool AppendFields(const T& value, std::string& out);

template <class T>
bool AppendValue(const T& value, std::string& out) {
    if constexpr (std::is_same_v<T, bool>) {
        out += value ? "true" : "false";
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        return AppendValue(static_cast<std::underlying_type_t<T>>(value), out);
    } else if constexpr (std::is_integral_v<T>) {
        // As the tree holds them: signed as a 64-bit integer, unsigned as a 64-bit unsigned one.
        if constexpr (std::is_signed_v<T>) {
            AppendInteger(static_cast<std::int64_t>(value), out);
        } else {
            AppendInteger(static_cast<std::uint64_t>(value), out);
        }
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!PlainText(value)) {
            return false;
        }
        out += '"';
        out += value;
        out += '"';
        return true;
    } else if constexpr (IsVector<T>::value) {
        out += '[';
        bool first = true;
        for (const auto& item : value) {
            if (!first) {
                out += ',';
            }
            first = false;
            if (!AppendValue(item, out)) {
                return false;
            }
        }
        out += ']';
        return true;
    } else if constexpr (FieldDescribed<T>) {
        return AppendFields(value, out);
    } else {
        return false;  // floating point: the tree's own shortest form
    }
}

template <FieldDescribed T>
bool AppendFields(const T& value, std::string& out) {
    if (!PlainNames<T>()) {
        return false;
    }
    out += '{';
    bool first = true;
    const bool written = std::apply(
        [&](const auto&... field) {
            [[maybe_unused]] auto one = [&](const auto& f) {
                if (!first) {
                    out += ',';
                }
                first = false;
                out += '"';
                out += f.name;
                out += "\":";
                return AppendValue(value.*(f.member), out);
            };
            return (one(field) && ...);
        },
        T::SaveFields());
    out += '}';
    return written;
}

}  // namespace detail

/// Puts the compact JSON text of `value` in `out`, reusing its storage; false, with `out` holding
/// anything, when the record holds what only the JSON tree writes (see above).
template <FieldDescribed T>
[[nodiscard]] bool WriteJsonText(const T& value, std::string& out) {
    out.clear();
    return detail::AppendFields(value, out);
}

}  // namespace QuorvelTools::Core::Save
