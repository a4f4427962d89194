#pragma once
// The type registry: every class that content can name (components, data assets, the core's own
// transforms) registers its name, a factory, a table of fields and a copy operation.
//
// Registering a class takes one macro in its own .cpp file and no edit anywhere else:
//
//   // box_collider.h
//   class BoxCollider : public Collider {
//       CANOPY_SERIALIZABLE(BoxCollider);   // any section; the description may name private members
//       ...
//   };
//
//   // box_collider.cpp
//   CANOPY_REGISTER_TYPE(BoxCollider, "BoxCollider") {
//       type.Base<Collider>();                                   // inherit Collider's fields
//       type.Field("size", &BoxCollider::size_);                 // a member, read and written directly
//       type.Property("center", &BoxCollider::center, &BoxCollider::SetCenter);  // getter + setter
//   }
//
// A class whose header cannot be edited registers from outside with a callable:
//   CANOPY_REGISTER_TYPE_WITH(Transform, "Transform", [](canopy::TypeBuilder<Transform>& type) {...});
// Enumerations are read and written by name once registered:
//   CANOPY_REGISTER_ENUM(ECharacterState, {"Idle", ECharacterState::Idle}, {"Running", ...});
//
// Use the macros at namespace scope, in the namespace of the class or an enclosing one. Every class
// registered with CANOPY_REGISTER_TYPE declares CANOPY_SERIALIZABLE itself (a derived class does not
// inherit its base's). Abstract classes register too (for their fields) and get no factory. Type
// names are unique: a name registered twice throws std::logic_error at start-up.
//
// Field kinds follow from the member's C++ type (see FieldTraits below): integers, floats, booleans,
// strings, registered enumerations, Vector2/3/4, Quaternion (as Euler degrees), Color, Rect,
// LayerMask, AnimationCurve, std::vector<V>, std::map<std::string, V>, and references: Ref<T> to a
// scene object or component of the same file (by local id), to a data asset or a template in
// another file (by its path under content/).
// Plain value structs nested in a field (a loop, a transition, a shake) are records: see record.h.
//
// Copies (template instantiation, component copies) make a new object with the factory and copy
// every field of the table through it; Ref fields are then remapped to the copies. Data assets copy
// through Clone(). Fields not in the table are not copied: that is what the table is for.

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/content/animation_curve.h"
#include "platform/content/lazy_ref.h"
#include "platform/content/serializable.h"
#include "platform/content/type_registry_fwd.h"
#include "platform/core/behaviour.h"
#include "platform/core/component.h"
#include "platform/core/data_asset.h"
#include "platform/core/layers.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/math/color.h"
#include "platform/math/quaternion.h"
#include "platform/math/rect.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"
#include "platform/math/vector4.h"

namespace canopy {

class SceneObject;
class SceneTemplate;

// What a reference field points at; decides how the reference is written in a file.
enum class ReferenceKind { SceneObject, Component, DataAsset, Template };

// Thrown inside the loader and turned into one logged message; never leaves the content module.
struct ContentError {
    std::string message;
};

// Reading state: where in which file we are, and how to resolve references.
class ReadContext {
public:
    virtual ~ReadContext() = default;

    // Throws a ContentError naming the file, the JSON pointer of the current place and `what`.
    [[noreturn]] void Fail(std::string_view what) const;
    [[nodiscard]] std::string Where() const;

    void Push(std::string_view key);
    void Push(std::size_t index);
    void Pop() {
        pointer_.resize(starts_.back());
        starts_.pop_back();
    }

    // The object or component with this local id, or nullptr.
    [[nodiscard]] virtual Object* ResolveLocal(std::int64_t id) = 0;
    // The data asset or template at this path under the content root (loaded once); fails the
    // read (throws) when it cannot be loaded.
    [[nodiscard]] virtual Object* ResolvePath(std::string_view path, ReferenceKind kind) = 0;

protected:
    std::string file_;
    // The JSON pointer of the current place, its tokens escaped, and where each token's '/' is: a
    // nested read appends and truncates, so that reading a file allocates only while its depth
    // first grows.
    std::string pointer_;
    std::vector<std::size_t> starts_;
};

// Keeps the pointer balanced over one nested read.
class ReadScope {
public:
    template <class K>
    ReadScope(ReadContext& ctx, K key) : ctx_(ctx) {
        ctx_.Push(key);
    }
    ~ReadScope() { ctx_.Pop(); }
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

private:
    ReadContext& ctx_;
};

class WriteContext {
public:
    virtual ~WriteContext() = default;
    // `{"ref": id}`, `{"path": p}`, or null for an empty reference or one that cannot be written.
    [[nodiscard]] virtual Json WriteReference(const Object* target, ReferenceKind kind) = 0;
};

// Source-to-copy lookup used to point copied references at the copies.
class RemapTable {
public:
    virtual ~RemapTable() = default;
    // The copy of `original`, or nullptr when it was not copied.
    [[nodiscard]] virtual Object* Find(ObjectHandle original) const = 0;
};

// --- enumerations -------------------------------------------------------------------------------

class EnumRegistry {
public:
    struct Names {
        std::string typeName;
        std::vector<std::pair<std::string, std::int64_t>> values;
    };
    template <class E>
    static bool Register(std::string typeName, std::initializer_list<std::pair<const char*, E>> values) {
        Names names;
        names.typeName = std::move(typeName);
        for (const auto& [name, value] : values) {
            names.values.emplace_back(name, static_cast<std::int64_t>(value));
        }
        Add(std::type_index(typeid(E)), std::move(names));
        return true;
    }
    [[nodiscard]] static const Names* Find(std::type_index type);

private:
    static void Add(std::type_index type, Names names);
};

// --- field traits: how one C++ type is read, written, copied and remapped -----------------------

template <class V>
concept Serializable = requires {
    FieldTraits<V>::kKind;
};

namespace detail {

// A number of the file as T; one beyond T's range is refused rather than made an infinity.
template <class T>
void ReadFloat(const Json& j, T& out, ReadContext& ctx) {
    if (!j.is_number()) {
        ctx.Fail("expected a number");
    }
    const double d = j.get<double>();
    if (!(d >= -static_cast<double>(std::numeric_limits<T>::max()) &&
          d <= static_cast<double>(std::numeric_limits<T>::max()))) {
        ctx.Fail("expected a number in the range of a " +
                 std::string(sizeof(T) == sizeof(float) ? "float" : "double"));
    }
    out = static_cast<T>(d);
}

template <std::size_t N>
void ReadFloats(const Json& j, float* out, ReadContext& ctx, std::string_view what) {
    if (!j.is_array() || j.size() != N) {
        ctx.Fail(std::string("expected ") + std::string(what));
    }
    for (std::size_t i = 0; i < N; ++i) {
        ReadScope at(ctx, i);
        ReadFloat(j[i], out[i], ctx);
    }
}

}  // namespace detail

template <>
struct FieldTraits<bool> {
    static constexpr FieldKind kKind = FieldKind::Boolean;
    static constexpr bool kHasReferences = false;
    static Json Write(bool v, WriteContext&) { return v; }
    static void Read(const Json& j, bool& out, ReadContext& ctx) {
        if (!j.is_boolean()) {
            ctx.Fail("expected true or false");
        }
        out = j.get<bool>();
    }
    static void Remap(bool&, const RemapTable&) {}
};

template <class V>
struct FieldTraits<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
    static constexpr FieldKind kKind = FieldKind::Integer;
    static constexpr bool kHasReferences = false;
    static Json Write(V v, WriteContext&) { return v; }
    static void Read(const Json& j, V& out, ReadContext& ctx) {
        if (!j.is_number_integer() && !j.is_number_unsigned()) {
            ctx.Fail("expected a whole number");
        }
        const bool fits =
            j.is_number_unsigned()
                ? j.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<V>::max())
                : j.get<std::int64_t>() >= static_cast<std::int64_t>(std::numeric_limits<V>::min()) &&
                      (j.get<std::int64_t>() < 0 ||
                       static_cast<std::uint64_t>(j.get<std::int64_t>()) <=
                           static_cast<std::uint64_t>(std::numeric_limits<V>::max()));
        if (!fits) {
            ctx.Fail("expected a whole number in range");
        }
        out = j.get<V>();
    }
    static void Remap(V&, const RemapTable&) {}
};

template <class V>
struct FieldTraits<V, std::enable_if_t<std::is_floating_point_v<V>>> {
    static constexpr FieldKind kKind = FieldKind::Number;
    static constexpr bool kHasReferences = false;
    static Json Write(V v, WriteContext&) { return v; }
    static void Read(const Json& j, V& out, ReadContext& ctx) { detail::ReadFloat(j, out, ctx); }
    static void Remap(V&, const RemapTable&) {}
};

template <>
struct FieldTraits<std::string> {
    static constexpr FieldKind kKind = FieldKind::String;
    static constexpr bool kHasReferences = false;
    static Json Write(const std::string& v, WriteContext&) { return v; }
    static void Read(const Json& j, std::string& out, ReadContext& ctx) {
        if (!j.is_string()) {
            ctx.Fail("expected a string");
        }
        out = j.get<std::string>();
    }
    static void Remap(std::string&, const RemapTable&) {}
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr FieldKind kKind = FieldKind::Enum;
    static constexpr bool kHasReferences = false;
    static Json Write(E v, WriteContext&) {
        if (const auto* names = EnumRegistry::Find(typeid(E))) {
            for (const auto& [name, value] : names->values) {
                if (value == static_cast<std::int64_t>(v)) {
                    return name;
                }
            }
        }
        return static_cast<std::int64_t>(v);
    }
    static void Read(const Json& j, E& out, ReadContext& ctx) {
        const auto* names = EnumRegistry::Find(typeid(E));
        if (!names) {
            ctx.Fail("this enumeration has no registered names");
        }
        if (!j.is_string()) {
            ctx.Fail("expected the name of a " + names->typeName + " value");
        }
        const std::string s = j.get<std::string>();
        for (const auto& [name, value] : names->values) {
            if (name == s) {
                out = static_cast<E>(value);
                return;
            }
        }
        std::string list;
        for (const auto& [name, value] : names->values) {
            list += (list.empty() ? "" : ", ") + name;
        }
        ctx.Fail("unknown " + names->typeName + " value \"" + s + "\" (expected one of " + list + ")");
    }
    static void Remap(E&, const RemapTable&) {}
};

template <>
struct FieldTraits<Vector2> {
    static constexpr FieldKind kKind = FieldKind::Vector;
    static constexpr bool kHasReferences = false;
    static Json Write(Vector2 v, WriteContext&) { return Json::array({v.x, v.y}); }
    static void Read(const Json& j, Vector2& out, ReadContext& ctx) {
        float f[2];
        detail::ReadFloats<2>(j, f, ctx, "a 2-vector [x, y]");
        out = {f[0], f[1]};
    }
    static void Remap(Vector2&, const RemapTable&) {}
};

template <>
struct FieldTraits<Vector3> {
    static constexpr FieldKind kKind = FieldKind::Vector;
    static constexpr bool kHasReferences = false;
    static Json Write(Vector3 v, WriteContext&) { return Json::array({v.x, v.y, v.z}); }
    static void Read(const Json& j, Vector3& out, ReadContext& ctx) {
        float f[3];
        detail::ReadFloats<3>(j, f, ctx, "a 3-vector [x, y, z]");
        out = {f[0], f[1], f[2]};
    }
    static void Remap(Vector3&, const RemapTable&) {}
};

template <>
struct FieldTraits<Vector4> {
    static constexpr FieldKind kKind = FieldKind::Vector;
    static constexpr bool kHasReferences = false;
    static Json Write(Vector4 v, WriteContext&) { return Json::array({v.x, v.y, v.z, v.w}); }
    static void Read(const Json& j, Vector4& out, ReadContext& ctx) {
        float f[4];
        detail::ReadFloats<4>(j, f, ctx, "a 4-vector [x, y, z, w]");
        out = {f[0], f[1], f[2], f[3]};
    }
    static void Remap(Vector4&, const RemapTable&) {}
};

// Rotations are written as Euler angles in degrees, as a designer edits them.
template <>
struct FieldTraits<Quaternion> {
    static constexpr FieldKind kKind = FieldKind::Vector;
    static constexpr bool kHasReferences = false;
    static Json Write(Quaternion q, WriteContext& ctx) {
        return FieldTraits<Vector3>::Write(q.eulerAngles(), ctx);
    }
    static void Read(const Json& j, Quaternion& out, ReadContext& ctx) {
        Vector3 e;
        FieldTraits<Vector3>::Read(j, e, ctx);
        out = Quaternion::Euler(e);
    }
    static void Remap(Quaternion&, const RemapTable&) {}
};

// [r, g, b] or [r, g, b, a], channels 0..1.
template <>
struct FieldTraits<Color> {
    static constexpr FieldKind kKind = FieldKind::Color;
    static constexpr bool kHasReferences = false;
    static Json Write(Color c, WriteContext&) { return Json::array({c.r, c.g, c.b, c.a}); }
    static void Read(const Json& j, Color& out, ReadContext& ctx) {
        if (j.is_array() && j.size() == 3) {
            float f[3];
            detail::ReadFloats<3>(j, f, ctx, "a colour [r, g, b, a]");
            out = {f[0], f[1], f[2], 1.0f};
            return;
        }
        float f[4];
        detail::ReadFloats<4>(j, f, ctx, "a colour [r, g, b, a]");
        out = {f[0], f[1], f[2], f[3]};
    }
    static void Remap(Color&, const RemapTable&) {}
};

template <>
struct FieldTraits<Rect> {
    static constexpr FieldKind kKind = FieldKind::Rect;
    static constexpr bool kHasReferences = false;
    static Json Write(const Rect& r, WriteContext&) {
        return {{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}};
    }
    static void Read(const Json& j, Rect& out, ReadContext& ctx);
    static void Remap(Rect&, const RemapTable&) {}
};

// A mask is a list of layer names, or a whole number of bits.
template <>
struct FieldTraits<LayerMask> {
    static constexpr FieldKind kKind = FieldKind::Integer;
    static constexpr bool kHasReferences = false;
    static Json Write(LayerMask m, WriteContext&);
    static void Read(const Json& j, LayerMask& out, ReadContext& ctx);
    static void Remap(LayerMask&, const RemapTable&) {}
};

// A scene object's layer: its name ("Character"), or its slot number.
struct LayerIndex {
    int value = 0;
    friend bool operator==(LayerIndex, LayerIndex) = default;
};

template <>
struct FieldTraits<LayerIndex> {
    static constexpr FieldKind kKind = FieldKind::Integer;
    static constexpr bool kHasReferences = false;
    static Json Write(LayerIndex l, WriteContext&);
    static void Read(const Json& j, LayerIndex& out, ReadContext& ctx);
    static void Remap(LayerIndex&, const RemapTable&) {}
};

// {"keys": [{"time": t, "value": v, "inTangent": a, "outTangent": b}, ...]}
template <>
struct FieldTraits<AnimationCurve> {
    static constexpr FieldKind kKind = FieldKind::Curve;
    static constexpr bool kHasReferences = false;
    static Json Write(const AnimationCurve& c, WriteContext&);
    static void Read(const Json& j, AnimationCurve& out, ReadContext& ctx);
    static void Remap(AnimationCurve&, const RemapTable&) {}
};

template <class V>
struct FieldTraits<std::vector<V>, std::enable_if_t<Serializable<V>>> {
    static constexpr FieldKind kKind = FieldKind::List;
    static constexpr bool kHasReferences = FieldTraits<V>::kHasReferences;
    static Json Write(const std::vector<V>& list, WriteContext& ctx) {
        Json out = Json::array();
        for (const V& v : list) {
            out.push_back(FieldTraits<V>::Write(v, ctx));
        }
        return out;
    }
    static void Read(const Json& j, std::vector<V>& out, ReadContext& ctx) {
        if (!j.is_array()) {
            ctx.Fail("expected a list");
        }
        std::vector<V> items(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            ReadScope at(ctx, i);
            V v{};
            FieldTraits<V>::Read(j[i], v, ctx);
            items[i] = std::move(v);
        }
        out = std::move(items);
    }
    static void Remap(std::vector<V>& list, const RemapTable& table) {
        if constexpr (kHasReferences) {
            for (V& v : list) {
                FieldTraits<V>::Remap(v, table);
            }
        }
    }
};

template <class V>
struct FieldTraits<std::map<std::string, V>, std::enable_if_t<Serializable<V>>> {
    static constexpr FieldKind kKind = FieldKind::Map;
    static constexpr bool kHasReferences = FieldTraits<V>::kHasReferences;
    static Json Write(const std::map<std::string, V>& map, WriteContext& ctx) {
        Json out = Json::object();
        for (const auto& [key, v] : map) {
            out[key] = FieldTraits<V>::Write(v, ctx);
        }
        return out;
    }
    static void Read(const Json& j, std::map<std::string, V>& out, ReadContext& ctx) {
        if (!j.is_object()) {
            ctx.Fail("expected an object of named values");
        }
        std::map<std::string, V> items;
        for (auto it = j.begin(); it != j.end(); ++it) {
            ReadScope at(ctx, std::string_view(it.key()));
            V v{};
            FieldTraits<V>::Read(it.value(), v, ctx);
            items.emplace(it.key(), std::move(v));
        }
        out = std::move(items);
    }
    static void Remap(std::map<std::string, V>& map, const RemapTable& table) {
        if constexpr (kHasReferences) {
            for (auto& [key, v] : map) {
                FieldTraits<V>::Remap(v, table);
            }
        }
    }
};

namespace detail {

template <class T>
constexpr ReferenceKind ReferenceKindOf() {
    if constexpr (std::is_same_v<T, SceneObject>) {
        return ReferenceKind::SceneObject;
    } else if constexpr (std::is_same_v<T, SceneTemplate>) {
        return ReferenceKind::Template;
    } else if constexpr (std::is_base_of_v<DataAsset, T>) {
        return ReferenceKind::DataAsset;
    } else {
        static_assert(std::is_base_of_v<Component, T>,
                      "a reference field names a scene object, a component, a data asset or a template");
        return ReferenceKind::Component;
    }
}

std::string ReferenceExpectation(ReferenceKind kind);
// A local reference resolved for a component field may name a scene object: then its first
// component of the wanted type (found by the caller's cast), else nullptr.
Component* FirstComponentOf(Object* target, bool (*matches)(Component&));
// The path of a lazy reference {"path": p}, normalised; "" for null. Fails on any other shape and
// on a path outside the content folder: what the file holds is checked when it is first used.
std::string ReadLazyPath(const Json& j, ReferenceKind kind, ReadContext& ctx);

}  // namespace detail

// {"ref": id} for an object or component of the same file; {"path": "dir/file.json"} for a data
// asset or a template; null for none.
template <class T>
struct FieldTraits<Ref<T>> {
    static constexpr FieldKind kKind = FieldKind::Reference;
    static constexpr ReferenceKind kReference = detail::ReferenceKindOf<T>();
    static constexpr bool kHasReferences = true;

    static Json Write(const Ref<T>& r, WriteContext& ctx) { return ctx.WriteReference(r.Get(), kReference); }

    static void Read(const Json& j, Ref<T>& out, ReadContext& ctx) {
        if (j.is_null()) {
            out.Reset();
            return;
        }
        const bool local = kReference == ReferenceKind::SceneObject || kReference == ReferenceKind::Component;
        if (!j.is_object() || j.size() != 1 || !j.contains(local ? "ref" : "path")) {
            ctx.Fail("expected " + detail::ReferenceExpectation(kReference));
        }
        Object* target = nullptr;
        if (local) {
            const Json& id = j["ref"];
            ReadScope at(ctx, "ref");
            if (!id.is_number_integer()) {
                ctx.Fail("expected a local id (a whole number)");
            }
            target = ctx.ResolveLocal(id.get<std::int64_t>());
            if (!target) {
                ctx.Fail("dangling reference: no object or component has id " + id.dump() + " in this file");
            }
        } else {
            const Json& path = j["path"];
            ReadScope at(ctx, "path");
            if (!path.is_string()) {
                ctx.Fail("expected a path under the content folder");
            }
            target = ctx.ResolvePath(path.get<std::string>(), kReference);
        }
        T* typed = dynamic_cast<T*>(target);
        if constexpr (kReference == ReferenceKind::Component) {
            // A component field may name the object that carries the component.
            if (!typed) {
                typed = static_cast<T*>(detail::FirstComponentOf(
                    target, [](Component& c) { return dynamic_cast<T*>(&c) != nullptr; }));
            }
        }
        if (!typed) {
            ctx.Fail("wrong kind of reference: the target is not " +
                     detail::ReferenceExpectation(kReference));
        }
        out = Ref<T>(typed);
    }

    static void Remap(Ref<T>& r, const RemapTable& table) {
        if (!r.GetUnchecked()) {
            return;
        }
        if (Object* copy = table.Find(r.Handle())) {
            r = Ref<T>(dynamic_cast<T*>(copy));
        }
    }
};

// A reference to a data asset or template file, read when first used (lazy_ref.h): written as a
// plain file reference, {"path": "dir/file.json"}, or null.
template <class T>
struct FieldTraits<LazyRef<T>> {
    static constexpr FieldKind kKind = FieldKind::Reference;
    static constexpr ReferenceKind kReference = detail::ReferenceKindOf<T>();
    // It never names an object of the same file, so a copy has nothing to point elsewhere.
    static constexpr bool kHasReferences = false;

    static Json Write(const LazyRef<T>& r, WriteContext& ctx) {
        if (!r.path().empty()) {
            return Json{{"path", r.path()}};
        }
        return ctx.WriteReference(r.IsLoaded() ? r.Get() : nullptr, kReference);
    }
    static void Read(const Json& j, LazyRef<T>& out, ReadContext& ctx) {
        std::string path = detail::ReadLazyPath(j, kReference, ctx);
        out = path.empty() ? LazyRef<T>() : LazyRef<T>::ToFile(std::move(path));
    }
    static void Remap(LazyRef<T>&, const RemapTable&) {}
};

// --- fields and types -------------------------------------------------------------------------

struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Number;
    std::function<Json(const Object&, WriteContext&)> write;
    std::function<void(Object&, const Json&, ReadContext&)> read;
    std::function<void(Object& copy, const Object& original)> copy;
    std::function<void(Object&, const RemapTable&)> remap;  // empty when the field holds no reference
    bool isProperty = false;  // reached through a getter and a setter rather than a member
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Object>()> create;  // empty for abstract classes
    std::vector<FieldInfo> fields;                    // this class's own fields
    std::vector<std::type_index> bases;               // fields inherited, looked up when used
    std::function<void(Object& copy, const Object& original)> copyExtra;
    // Content checks that span fields, run after a file's fields are read (Validate below).
    std::function<void(const Object&, ReadContext&)> validate;
    bool isComponent = false;
    bool isDataAsset = false;

    // Own and inherited fields, bases first.
    void ForEachField(const std::function<void(const FieldInfo&)>& f) const;
    [[nodiscard]] const FieldInfo* FindField(std::string_view field) const;
    // Copies every field of `original` into `copy` (both of this type), without remapping.
    void CopyFields(Object& copy, const Object& original) const;
    void RemapFields(Object& object, const RemapTable& table) const;
    // Runs the checks of the bases, then this class's own; a failed check throws a ContentError.
    void ValidateFields(const Object& object, ReadContext& ctx) const;
    // A new object of this type with the fields of `original`: factory and fields for components,
    // Clone() for data assets. nullptr when the type has no factory.
    [[nodiscard]] std::unique_ptr<Object> Copy(const Object& original) const;
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // A data member read and written directly.
    template <class V>
    TypeBuilder& Field(std::string name, V T::*member) {
        static_assert(Serializable<V>, "this member's type is not a field kind (see FieldTraits)");
        FieldInfo f;
        f.name = std::move(name);
        f.kind = FieldTraits<V>::kKind;
        f.write = [member](const Object& o, WriteContext& ctx) {
            return FieldTraits<V>::Write(static_cast<const T&>(o).*member, ctx);
        };
        f.read = [member](Object& o, const Json& j, ReadContext& ctx) {
            V v = static_cast<T&>(o).*member;
            FieldTraits<V>::Read(j, v, ctx);
            static_cast<T&>(o).*member = std::move(v);
        };
        f.copy = [member](Object& copy, const Object& original) {
            static_cast<T&>(copy).*member = static_cast<const T&>(original).*member;
        };
        if constexpr (FieldTraits<V>::kHasReferences) {
            f.remap = [member](Object& o, const RemapTable& table) {
                FieldTraits<V>::Remap(static_cast<T&>(o).*member, table);
            };
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A value reached through a getter and a setter (member functions or callables).
    template <class Get, class Set>
    TypeBuilder& Property(std::string name, Get get, Set set) {
        using V = std::remove_cvref_t<std::invoke_result_t<Get, const T&>>;
        static_assert(Serializable<V>, "this property's type is not a field kind (see FieldTraits)");
        FieldInfo f;
        f.name = std::move(name);
        f.kind = FieldTraits<V>::kKind;
        f.isProperty = true;
        f.write = [get](const Object& o, WriteContext& ctx) {
            return FieldTraits<V>::Write(std::invoke(get, static_cast<const T&>(o)), ctx);
        };
        f.read = [get, set](Object& o, const Json& j, ReadContext& ctx) {
            V v = std::invoke(get, static_cast<const T&>(o));
            FieldTraits<V>::Read(j, v, ctx);
            std::invoke(set, static_cast<T&>(o), std::move(v));
        };
        f.copy = [get, set](Object& copy, const Object& original) {
            std::invoke(set, static_cast<T&>(copy), std::invoke(get, static_cast<const T&>(original)));
        };
        if constexpr (FieldTraits<V>::kHasReferences) {
            f.remap = [get, set](Object& o, const RemapTable& table) {
                V v = std::invoke(get, static_cast<const T&>(o));
                FieldTraits<V>::Remap(v, table);
                std::invoke(set, static_cast<T&>(o), std::move(v));
            };
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // Inherits the fields of a registered base class.
    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        info_.bases.emplace_back(typeid(B));
        return *this;
    }

    // Extra copy work for state that the field table cannot express.
    TypeBuilder& Copy(std::function<void(T& copy, const T& original)> extra) {
        info_.copyExtra = [extra = std::move(extra)](Object& copy, const Object& original) {
            extra(static_cast<T&>(copy), static_cast<const T&>(original));
        };
        return *this;
    }

    // A check of the whole object once its fields are read from a file, for rules no single field
    // can state (a position inside a list given by another field). `check` reports a fault with
    // ctx.Fail, after pushing the field's name (ReadScope) so that the message names the field.
    TypeBuilder& Validate(std::function<void(const T& object, ReadContext& ctx)> check) {
        info_.validate = [check = std::move(check)](const Object& o, ReadContext& ctx) {
            check(static_cast<const T&>(o), ctx);
        };
        return *this;
    }

private:
    TypeInfo& info_;
};

class TypeRegistry {
public:
    template <class T, class Describe>
    static bool Register(std::string name, Describe&& describe) {
        static_assert(std::is_base_of_v<Object, T>, "registered types are engine objects");
        auto info = std::make_unique<TypeInfo>();
        info->name = std::move(name);
        info->type = typeid(T);
        info->isComponent = std::is_base_of_v<Component, T>;
        info->isDataAsset = std::is_base_of_v<DataAsset, T>;
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            info->create = [] {
                auto made = std::make_unique<T>();
                Behaviour::NoteFrameHooks(*made);
                return std::unique_ptr<Object>(std::move(made));
            };
        }
        TypeBuilder<T> builder(*info);
        describe(builder);
        Add(std::move(info));
        return true;
    }

    [[nodiscard]] static const TypeInfo* Find(std::string_view name);
    [[nodiscard]] static const TypeInfo* Find(std::type_index type);
    template <class T>
    [[nodiscard]] static const TypeInfo* Find() {
        return Find(std::type_index(typeid(T)));
    }
    // The entry of the object's exact dynamic type, or nullptr.
    [[nodiscard]] static const TypeInfo* FindFor(const Object& object) {
        return Find(std::type_index(typeid(object)));
    }

private:
    static void Add(std::unique_ptr<TypeInfo> info);
};

// --- methods ------------------------------------------------------------------------------------

// The method table: argument-less member functions that content may call by name (editor-bound
// event listeners, animation events). A registration applies to subclasses too.
//
//   CANOPY_REGISTER_METHOD(GameManager, "StartGame", &GameManager::StartGame);
class MethodTable {
public:
    using Matches = std::function<bool(const Object&)>;
    using Call = std::function<void(Object&)>;

    template <class T>
    static bool Register(std::string name, void (T::*method)()) {
        static_assert(std::is_base_of_v<Object, T>, "methods are registered on engine objects");
        return Add(
            std::move(name), [](const Object& o) { return dynamic_cast<const T*>(&o) != nullptr; },
            [method](Object& o) { (static_cast<T&>(o).*method)(); });
    }
    static bool Add(std::string name, Matches matches, Call call);

    // The call registered under `name` for the target's class (or a base), or nullptr.
    [[nodiscard]] static const Call* Find(const Object& target, std::string_view name);
};

}  // namespace canopy

#define CANOPY_CONTENT_CAT2(a, b) a##b
#define CANOPY_CONTENT_CAT(a, b) CANOPY_CONTENT_CAT2(a, b)

// In the class's .cpp, followed by the body that describes the fields through `type`.
#define CANOPY_REGISTER_TYPE(T, NAME)                                                                  \
    const bool T::canopyTypeRegistered_ = ::canopy::TypeRegistry::Register<T>(NAME, &T::DescribeType); \
    void T::DescribeType([[maybe_unused]] ::canopy::TypeBuilder<T>& type)

// For a class that cannot declare CANOPY_SERIALIZABLE: FN is a callable taking TypeBuilder<T>&.
#define CANOPY_REGISTER_TYPE_WITH(T, NAME, ...)                                                \
    [[maybe_unused]] static const bool CANOPY_CONTENT_CAT(canopy_registered_type_, __LINE__) = \
        ::canopy::TypeRegistry::Register<T>(NAME, __VA_ARGS__)

// CANOPY_REGISTER_ENUM(EUmbrellaState, {"Closed", EUmbrellaState::Closed}, {"Opened", ...})
#define CANOPY_REGISTER_ENUM(E, ...)                                                           \
    [[maybe_unused]] static const bool CANOPY_CONTENT_CAT(canopy_registered_enum_, __LINE__) = \
        ::canopy::EnumRegistry::Register<E>(#E, {__VA_ARGS__})

// CANOPY_REGISTER_METHOD(Menu, "Show", &Menu::ShowDefault), at namespace scope in the class's .cpp.
#define CANOPY_REGISTER_METHOD(T, NAME, METHOD)                                                  \
    [[maybe_unused]] static const bool CANOPY_CONTENT_CAT(canopy_registered_method_, __LINE__) = \
        ::canopy::MethodTable::Register<T>(NAME, METHOD)
