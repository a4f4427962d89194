#pragma once
// How a record names its persisted fields, and how those fields become JSON and back.
//
// C++ cannot list a class's fields, so a record declares them once, in declaration order:
//
//   class GameSaveData : public SaveData<GameSaveData> {
//   public:
//       int realLevelIndex = 0;
//       static constexpr auto SaveFields() { return std::tuple{Field("realLevelIndex",
//       &GameSaveData::realLevelIndex)}; }
//   };
//
// Private fields may be listed too (the list is a member, so it can name them). A field's value is
// a bool, a number, an enumeration (written as its integer), a std::string, a std::vector of values,
// or a class that declares SaveFields itself (written as a nested object).
//
// Reading is all or nothing: every member that names a field is decoded into a staged copy first,
// and the record changes only when all of them decoded. A file that is half right never leaves a
// record half overwritten.
//
// What a file may cost to read is bounded by what the record can hold (FieldShape below): a loader
// builds only the members that name fields, and no list longer than kMaxListItems.

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace QuorvelTools::Core::Save {

/// Written JSON keeps members in insertion order, which is declaration order.
using OrderedJson = nlohmann::ordered_json;

/// One saved member of a record: the name it has in the file and the member it is read into. Made by Field().
template <class Owner, class Member>
struct SaveField {
    /// The member's name in the file, and the member itself.
    ///@{
    std::string_view name;
    Member Owner::*member;
    ///@}
};

template <class Owner, class Member>
constexpr SaveField<Owner, Member> Field(std::string_view name, Member Owner::*member) {
    return {name, member};
}

template <class T>
concept FieldDescribed = requires {
    T::SaveFields();
};

/// A value in a file that does not fit the field it names.
class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

}  // namespace detail

/// The most items a list field holds when it is read from a file. Records keep short lists (a few
/// levels, one entry per element of a store); a file with more is not one of ours, and building it
/// would cost memory out of all proportion to the file.
inline constexpr std::size_t kMaxListItems = 65536;

/// What a field can hold, as a loader sees it before decoding: one value (a bool, number, enum or
/// string), a list of items of one shape, or a record of named members. Members and items are
/// reached through functions, so that a record may hold a list of itself.
struct FieldShape {
    /// The three shapes a field can have.
    enum class Kind { Value, List, Record };
    /// What this field holds.
    Kind kind = Kind::Value;
    std::size_t maxItems = 0;                                      ///< List
    const FieldShape& (*item)() = nullptr;                         ///< List: the shape of each item
    const FieldShape* (*member)(std::string_view name) = nullptr;  ///< Record: nullptr for an unknown member
};

template <class T>
const FieldShape& ShapeOf();

namespace detail {

template <FieldDescribed T>
const FieldShape* MemberShape(std::string_view name) {
    const FieldShape* found = nullptr;
    std::apply(
        [&](const auto&... field) {
            ((found = found ? found
                      : field.name == name
                          ? &ShapeOf<std::remove_cvref_t<decltype(std::declval<T&>().*(field.member))>>()
                          : nullptr),
             ...);
        },
        T::SaveFields());
    return found;
}

template <class>
inline constexpr bool kUnsupported = false;

/// A float widened to the double whose shortest text is the float's own shortest text, so 0.1f is
/// written "0.1" and not "0.10000000149011612".
inline double WidenFloat(float value) {
    if (!std::isfinite(value)) {
        return value;
    }
    // fmt's shortest form, read back by strtod: the same digits as std::to_chars, and portable to
    // standard libraries without floating-point to_chars and from_chars (libc++ before 14). The
    // game never changes the C locale, so strtod reads the '.' that fmt writes.
    char buffer[32];
    const auto written = fmt::format_to_n(buffer, sizeof buffer - 1, "{}", value);
    if (written.size >= sizeof buffer) {
        return value;
    }
    *written.out = '\0';
    return std::strtod(buffer, nullptr);
}

inline std::string Where(std::string_view where) {
    if (where.empty()) {
        return "the top level";
    }
    // Built by appending: GCC 12 warns falsely (-Wrestrict) about "literal" + std::string at -O3.
    std::string quoted = "\"";
    quoted += where;
    quoted += '"';
    return quoted;
}

template <class Int>
Int DecodeInteger(const nlohmann::json& j, std::string_view where) {
    if (j.is_number_unsigned()) {
        const auto v = j.get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) {
            return static_cast<Int>(v);
        }
    } else if (j.is_number_integer()) {
        const auto v = j.get<std::int64_t>();
        if constexpr (std::is_signed_v<Int>) {
            if (v >= std::numeric_limits<Int>::min() && v <= std::numeric_limits<Int>::max()) {
                return static_cast<Int>(v);
            }
        } else if (v >= 0 && static_cast<std::uint64_t>(v) <= std::numeric_limits<Int>::max()) {
            return static_cast<Int>(v);
        }
    } else if (j.is_number_float()) {
        // "3.0" or "1e2" name an integer exactly; "2.5" does not.
        // The upper bound is exclusive: a 64-bit maximum rounds up to 2^63 (or 2^64) as a double,
        // and converting that back would overflow.
        const double d = j.get<double>();
        if (std::trunc(d) == d && d >= static_cast<double>(std::numeric_limits<Int>::min()) &&
            d < static_cast<double>(std::numeric_limits<Int>::max()) + 1.0) {
            return static_cast<Int>(d);
        }
    } else {
        throw FieldError(Where(where) + " expects an integer, found " + j.type_name());
    }
    throw FieldError(Where(where) + " holds " + j.dump() + ", which does not fit its integer type");
}

}  // namespace detail

/// The shape of a field of type T (the whole record's, for a record type).
template <class T>
const FieldShape& ShapeOf() {
    if constexpr (detail::IsVector<T>::value) {
        static constexpr FieldShape shape{FieldShape::Kind::List, kMaxListItems,
                                          &ShapeOf<typename T::value_type>, nullptr};
        return shape;
    } else if constexpr (FieldDescribed<T>) {
        static constexpr FieldShape shape{FieldShape::Kind::Record, 0, nullptr, &detail::MemberShape<T>};
        return shape;
    } else {
        static constexpr FieldShape shape{};
        return shape;
    }
}

template <class T>
OrderedJson ToJsonValue(const T& value);
template <class T>
void FromJsonValue(const nlohmann::json& j, T& out, std::string_view where = {});

/// Writes the described fields of `value` as one object, in declaration order.
template <FieldDescribed T>
OrderedJson FieldsToJson(const T& value) {
    OrderedJson object = OrderedJson::object();
    std::apply(
        [&](const auto&... field) {
            ((object[std::string(field.name)] = ToJsonValue(value.*(field.member))), ...);
        },
        T::SaveFields());
    return object;
}

/// Overwrites the described fields of `out` from the members of `j` that name them; fields without
/// a member keep their values, members without a field are ignored. Throws FieldError (and leaves
/// `out` untouched) when `j` is not an object or a member does not fit its field.
template <FieldDescribed T>
void OverwriteFieldsFromJson(const nlohmann::json& j, T& out, std::string_view where = {}) {
    if (!j.is_object()) {
        throw FieldError(detail::Where(where) + " expects an object, found " + j.type_name());
    }
    auto fields = T::SaveFields();
    auto stage = [&](const auto& field) {
        using Member = std::remove_cvref_t<decltype(out.*(field.member))>;
        std::optional<Member> staged;
        if (const auto it = j.find(field.name); it != j.end()) {
            const std::string path =
                where.empty() ? std::string(field.name) : std::string(where) + "." + std::string(field.name);
            staged.emplace(out.*(field.member));  // nested objects keep what their members do not name
            FromJsonValue(*it, *staged, path);
        }
        return staged;
    };
    auto staged = std::apply([&](const auto&... field) { return std::tuple{stage(field)...}; }, fields);
    std::apply(
        [&](const auto&... field) {
            std::apply(
                [&](auto&... value) {
                    (((value) ? void(out.*(field.member) = std::move(*value)) : void()), ...);
                },
                staged);
        },
        fields);
}

template <class T>
OrderedJson ToJsonValue(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value;
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<std::underlying_type_t<T>>(value);
    } else if constexpr (std::is_integral_v<T>) {
        return value;
    } else if constexpr (std::is_same_v<T, float>) {
        return detail::WidenFloat(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        return value;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return value;
    } else if constexpr (detail::IsVector<T>::value) {
        OrderedJson array = OrderedJson::array();
        for (const auto& item : value) {
            array.push_back(ToJsonValue(item));
        }
        return array;
    } else if constexpr (FieldDescribed<T>) {
        return FieldsToJson(value);
    } else {
        static_assert(detail::kUnsupported<T>,
                      "a saved field must be a bool, number, enum, string, vector or "
                      "a class with SaveFields()");
    }
}

template <class T>
void FromJsonValue(const nlohmann::json& j, T& out, std::string_view where) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) {
            throw FieldError(detail::Where(where) + " expects true or false, found " + j.type_name());
        }
        out = j.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        // Any value of the underlying type is kept: code that reads the enum decides what an
        // unnamed value means.
        out = static_cast<T>(detail::DecodeInteger<std::underlying_type_t<T>>(j, where));
    } else if constexpr (std::is_integral_v<T>) {
        out = detail::DecodeInteger<T>(j, where);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (j.is_null()) {
            // The writer turns a non-finite number into null; read it back as not-a-number.
            out = std::numeric_limits<T>::quiet_NaN();
            return;
        }
        if (!j.is_number()) {
            throw FieldError(detail::Where(where) + " expects a number, found " + j.type_name());
        }
        const double d = j.get<double>();
        if (std::abs(d) > static_cast<double>(std::numeric_limits<T>::max())) {
            throw FieldError(detail::Where(where) + " holds " + j.dump() +
                             ", which does not fit its number type");
        }
        out = static_cast<T>(d);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) {
            throw FieldError(detail::Where(where) + " expects a string, found " + j.type_name());
        }
        out = j.get<std::string>();
    } else if constexpr (detail::IsVector<T>::value) {
        if (!j.is_array()) {
            throw FieldError(detail::Where(where) + " expects an array, found " + j.type_name());
        }
        T items;
        items.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            typename T::value_type item{};
            FromJsonValue(j[i], item, std::string(where) + "[" + std::to_string(i) + "]");
            items.push_back(std::move(item));
        }
        out = std::move(items);
    } else if constexpr (FieldDescribed<T>) {
        OverwriteFieldsFromJson(j, out, where);
    } else {
        static_assert(detail::kUnsupported<T>,
                      "a saved field must be a bool, number, enum, string, vector or "
                      "a class with SaveFields()");
    }
}

}  // namespace QuorvelTools::Core::Save
