/*
 * Holds the process-wide tables of types and enumerations, which static initialisers fill, and the
 * operations that walk a type's fields. A TypeInfo names its bases only by type index and looks
 * them up at each use, so base and derived classes may register in either order. The readers here
 * build their result aside and assign it at the end, while ReadContext tracks the current place so
 * that a failure can name it. The core's own types register at the bottom through the same builder
 * as other classes.
 */
#include "platform/content/type_registry.h"

#include <charconv>
#include <optional>
#include <stdexcept>

#include "platform/content/content_file.h"
#include "platform/core/rect_transform.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"

namespace canopy {
namespace {

// `types` owns the entries and the two maps point at them. Each entry sits in its own heap block,
// so the pointers stay valid while the vector grows. The transparent comparator lets byName be
// searched with a string_view without building a string.
struct Registry {
    std::vector<std::unique_ptr<TypeInfo>> types;
    std::map<std::string, const TypeInfo*, std::less<>> byName;
    std::map<std::type_index, const TypeInfo*> byType;
};

// Function-local, so that registrations from static initialisers in any file find it built.
Registry& Types() {
    static Registry registry;
    return registry;
}

// Function-local for the same reason as Types. Map nodes do not move, so a pointer handed out by
// EnumRegistry::Find survives later registrations.
std::map<std::type_index, EnumRegistry::Names>& Enums() {
    static std::map<std::type_index, EnumRegistry::Names> enums;
    return enums;
}

// Escapes one JSON pointer token, so that a key containing '/' does not look like two levels:
// "a/b~c" becomes "a~1b~0c". Working character by character keeps the '~' of an escape from being
// escaped again.
void AppendEscaped(std::string& out, std::string_view token) {
    for (char c : token) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
}

}  // namespace

void ReadContext::Push(std::string_view key) {
    // The length is taken before the '/' is added, so Pop removes the separator with the token.
    // With "/fields" this records 7, and after "/fields/size" Pop cuts back to those 7 characters.
    starts_.push_back(pointer_.size());
    pointer_ += '/';
    AppendEscaped(pointer_, key);
}

void ReadContext::Push(std::size_t index) {
    // A 64-bit index has at most 20 digits, so to_chars cannot run out of room here.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, index).ptr;
    starts_.push_back(pointer_.size());
    pointer_ += '/';
    pointer_.append(digits, end);
}

std::string ReadContext::Where() const {
    return file_ + "#" + pointer_;
}

void ReadContext::Fail(std::string_view what) const {
    // The message is built before the throw unwinds the stack, since each ReadScope left on the
    // way out shortens the pointer.
    throw ContentError{Where() + ": " + std::string(what)};
}

void EnumRegistry::Add(std::type_index type, Names names) {
    // Registering an enumeration again replaces its names, whereas TypeRegistry::Add throws on a
    // repeated type name.
    Enums()[type] = std::move(names);
}

const EnumRegistry::Names* EnumRegistry::Find(std::type_index type) {
    auto& enums = Enums();
    auto it = enums.find(type);
    return it == enums.end() ? nullptr : &it->second;
}

void FieldTraits<Rect>::Read(const Json& j, Rect& out, ReadContext& ctx) {
    if (!j.is_object()) {
        ctx.Fail("expected a rectangle {\"x\", \"y\", \"width\", \"height\"}");
    }
    // Starts from the current value, so keys left out keep theirs: {"x": 2} read over (0, 0, 10,
    // 5) gives (2, 0, 10, 5). A failure part way leaves `out` untouched.
    Rect r = out;
    for (auto it = j.begin(); it != j.end(); ++it) {
        ReadScope at(ctx, std::string_view(it.key()));
        float* slot = it.key() == "x"        ? &r.x
                      : it.key() == "y"      ? &r.y
                      : it.key() == "width"  ? &r.width
                      : it.key() == "height" ? &r.height
                                             : nullptr;
        if (!slot) {
            ctx.Fail("unknown rectangle key (expected x, y, width or height)");
        }
        detail::ReadFloat(it.value(), *slot, ctx);
    }
    out = r;
}

// Writes names in slot order, but one unnamed set slot turns the whole mask into a number: slots 0
// and 9 with 9 unnamed give 513, not a mixed list. An empty mask gives [].
Json FieldTraits<LayerMask>::Write(LayerMask m, WriteContext&) {
    Json names = Json::array();
    for (int i = 0; i < LayerMask::kLayerCount; ++i) {
        if (m.Contains(i)) {
            const std::string& name = LayerMask::LayerToName(i);
            if (name.empty()) {
                return m.value();  // an unnamed slot can only be written as bits
            }
            names.push_back(name);
        }
    }
    return names;
}

void FieldTraits<LayerMask>::Read(const Json& j, LayerMask& out, ReadContext& ctx) {
    if (j.is_number_unsigned() || j.is_number_integer()) {
        // -1 is accepted as shorthand for every layer; other negative numbers are not unsigned and
        // are refused by the next test.
        if (j.is_number_integer() && j.get<std::int64_t>() == -1) {
            out = LayerMask(LayerMask::kEverything);
            return;
        }
        // The upper bound keeps the cast below from silently dropping high bits.
        if (!j.is_number_unsigned() || j.get<std::uint64_t>() > 0xffffffffull) {
            ctx.Fail("expected a layer mask (a list of layer names or 32 bits)");
        }
        out = LayerMask(static_cast<std::uint32_t>(j.get<std::uint64_t>()));
        return;
    }
    if (!j.is_array()) {
        ctx.Fail("expected a layer mask (a list of layer names or 32 bits)");
    }
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < j.size(); ++i) {
        ReadScope at(ctx, i);
        if (!j[i].is_string()) {
            ctx.Fail("expected a layer name");
        }
        const int layer = LayerMask::NameToLayer(j[i].get<std::string>());
        // Must be refused before the shift below, which is undefined for a negative count.
        if (layer < 0) {
            ctx.Fail("unknown layer \"" + j[i].get<std::string>() + "\"");
        }
        // Names combine by OR, so a repeated name changes nothing and an empty list gives an empty
        // mask. Slots 3 and 5 give 8 | 32 = 40.
        bits |= 1u << layer;
    }
    out = LayerMask(bits);
}

Json FieldTraits<LayerIndex>::Write(LayerIndex l, WriteContext&) {
    const std::string& name = LayerMask::LayerToName(l.value);
    // An unnamed slot falls back to its number, which Read accepts as well.
    if (name.empty()) {
        return l.value;
    }
    return name;
}

void FieldTraits<LayerIndex>::Read(const Json& j, LayerIndex& out, ReadContext& ctx) {
    if (j.is_string()) {
        const int layer = LayerMask::NameToLayer(j.get<std::string>());
        if (layer < 0) {
            ctx.Fail("unknown layer \"" + j.get<std::string>() + "\"");
        }
        out.value = layer;
        return;
    }
    // The type test comes first because get would throw the JSON library's own exception on a
    // non-number, without the place in the file.
    if (!j.is_number_integer() || j.get<std::int64_t>() < 0 ||
        j.get<std::int64_t>() >= LayerMask::kLayerCount) {
        ctx.Fail("expected a layer name or a layer number 0..31");
    }
    out.value = j.get<int>();
}

Json FieldTraits<AnimationCurve>::Write(const AnimationCurve& c, WriteContext&) {
    Json keys = Json::array();
    for (const Keyframe& k : c.keys()) {
        keys.push_back(
            {{"time", k.time}, {"value", k.value}, {"inTangent", k.inTangent}, {"outTangent", k.outTangent}});
    }
    return {{"keys", keys}};
}

// Replaces the whole curve: keys are gathered in a local list and handed over only once all of
// them have been read, so a bad key leaves the old curve in place.
void FieldTraits<AnimationCurve>::Read(const Json& j, AnimationCurve& out, ReadContext& ctx) {
    if (!j.is_object() || !j.contains("keys") || j.size() != 1) {
        ctx.Fail("expected a curve {\"keys\": [...]}");
    }
    // Stays open to the end of the function, so errors inside a key read like "/keys/2/time".
    ReadScope keysAt(ctx, "keys");
    const Json& keys = j["keys"];
    if (!keys.is_array()) {
        ctx.Fail("expected a list of keys");
    }
    std::vector<Keyframe> frames;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        ReadScope at(ctx, i);
        const Json& k = keys[i];
        if (!k.is_object()) {
            ctx.Fail("expected a key {\"time\", \"value\", \"inTangent\", \"outTangent\"}");
        }
        Keyframe frame;
        bool hasTime = false;
        bool hasValue = false;
        for (auto it = k.begin(); it != k.end(); ++it) {
            ReadScope field(ctx, std::string_view(it.key()));
            // The comma expressions record that a required field was seen while choosing where its
            // number goes. Tangents have no flag: left out, they keep Keyframe's defaults.
            float* slot = it.key() == "time"         ? (hasTime = true, &frame.time)
                          : it.key() == "value"      ? (hasValue = true, &frame.value)
                          : it.key() == "inTangent"  ? &frame.inTangent
                          : it.key() == "outTangent" ? &frame.outTangent
                                                     : nullptr;
            if (!slot) {
                ctx.Fail("unknown key field (expected time, value, inTangent or outTangent)");
            }
            detail::ReadFloat(it.value(), *slot, ctx);
        }
        // Checked after the field scopes have closed, so the message points at the key as a whole.
        if (!hasTime || !hasValue) {
            ctx.Fail("a key needs a time and a value");
        }
        frames.push_back(frame);
    }
    out.SetKeys(std::move(frames));
}

namespace detail {

// Each text completes a sentence begun by the caller, such as "expected " or "the target is not ".
std::string ReferenceExpectation(ReferenceKind kind) {
    switch (kind) {
        case ReferenceKind::SceneObject:
            return "a reference to a scene object {\"ref\": id}";
        case ReferenceKind::Component:
            return "a reference to a component {\"ref\": id}";
        case ReferenceKind::DataAsset:
            return "a reference to a data asset {\"path\": \"file.json\"}";
        case ReferenceKind::Template:
            return "a reference to a template {\"path\": \"file.json\"}";
    }
    return "a reference";
}

std::string ReadLazyPath(const Json& j, ReferenceKind kind, ReadContext& ctx) {
    if (j.is_null()) {
        return {};
    }
    // The size test refuses extra keys beside "path" instead of ignoring them.
    if (!j.is_object() || j.size() != 1 || !j.contains("path")) {
        ctx.Fail("expected " + ReferenceExpectation(kind));
    }
    ReadScope at(ctx, "path");
    const Json& path = j["path"];
    if (!path.is_string()) {
        ctx.Fail("expected a path under the content folder");
    }
    std::optional<std::string> normal = ContentFile::Normalize(path.get<std::string>());
    if (!normal) {
        ctx.Fail("expected a relative path inside the content folder (no \"..\", no leading \"/\")");
    }
    // The explicit move is needed: *normal is not a local variable's name, so a plain return would
    // copy the string.
    return std::move(*normal);
}

// A null target or one that is not a scene object fails the cast and gives nullptr. The test is a
// plain function pointer so that this body can stay out of the header's template; a component that
// passes it has the wanted type, which is what makes the caller's static_cast valid.
Component* FirstComponentOf(Object* target, bool (*matches)(Component&)) {
    auto* object = dynamic_cast<SceneObject*>(target);
    if (!object) {
        return nullptr;
    }
    // Scans from slot 0, unlike the loops in TreeWriter, so that a field wanting a transform can
    // find it through the id it shares with its object.
    for (const auto& c : object->components()) {
        if (matches(*c)) {
            return c.get();
        }
    }
    return nullptr;
}

}  // namespace detail

void TypeInfo::ForEachField(const std::function<void(const FieldInfo&)>& f) const {
    for (std::type_index base : bases) {
        // A base that is not registered is passed over, here and in the other walks below.
        if (const TypeInfo* info = TypeRegistry::Find(base)) {
            info->ForEachField(f);
        }
    }
    for (const FieldInfo& field : fields) {
        f(field);
    }
}

// Searches own fields before the bases, the reverse of ForEachField, so a derived field hides an
// inherited one of the same name. Returns nullptr when no level has it.
const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    for (const FieldInfo& f : fields) {
        if (f.name == field) {
            return &f;
        }
    }
    for (std::type_index base : bases) {
        if (const TypeInfo* info = TypeRegistry::Find(base)) {
            if (const FieldInfo* f = info->FindField(field)) {
                return f;
            }
        }
    }
    return nullptr;
}

// References in `copy` still lead to the original's targets afterwards; RemapFields is the
// separate step that redirects them.
void TypeInfo::CopyFields(Object& copy, const Object& original) const {
    for (std::type_index base : bases) {
        if (const TypeInfo* info = TypeRegistry::Find(base)) {
            info->CopyFields(copy, original);
        }
    }
    for (const FieldInfo& f : fields) {
        f.copy(copy, original);
    }
    // Runs after this class's fields and its bases' are in place, so the extra work may rely on
    // them.
    if (copyExtra) {
        copyExtra(copy, original);
    }
}

void TypeInfo::RemapFields(Object& object, const RemapTable& table) const {
    for (std::type_index base : bases) {
        if (const TypeInfo* info = TypeRegistry::Find(base)) {
            info->RemapFields(object, table);
        }
    }
    for (const FieldInfo& f : fields) {
        // Fields without references leave this empty, and calling an empty std::function would
        // throw.
        if (f.remap) {
            f.remap(object, table);
        }
    }
}

// Since a failed check throws, a class's own check runs only when those of its bases have passed,
// and may build on them.
void TypeInfo::ValidateFields(const Object& object, ReadContext& ctx) const {
    for (std::type_index base : bases) {
        if (const TypeInfo* info = TypeRegistry::Find(base)) {
            info->ValidateFields(object, ctx);
        }
    }
    if (validate) {
        validate(object, ctx);
    }
}

std::unique_ptr<Object> TypeInfo::Copy(const Object& original) const {
    // The flag is set from T's base class at registration, so the downcast holds as long as
    // `original` is of this type.
    if (isDataAsset) {
        return static_cast<const DataAsset&>(original).Clone();
    }
    if (!create) {
        return nullptr;
    }
    // For the result to be complete, `original` must be of exactly this type: a subclass would
    // lose its additional fields.
    std::unique_ptr<Object> copy = create();
    CopyFields(*copy, original);
    return copy;
}

void TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
    Registry& r = Types();
    // Tested before anything is inserted, so a refused entry leaves the tables unchanged. Thrown
    // from a static initialiser, the exception ends the program.
    if (r.byName.contains(info->name)) {
        // Two classes under one name would make content ambiguous: a programmer error.
        throw std::logic_error("TypeRegistry: the type name '" + info->name + "' is registered twice");
    }
    r.byName.emplace(info->name, info.get());
    // emplace keeps an existing entry, so a class registered under two names is found by either
    // name, but by type only through the first.
    r.byType.emplace(info->type, info.get());
    // Comes last because the move empties `info`, which both lines above still read.
    r.types.push_back(std::move(info));
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    Registry& r = Types();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second;
}

// Matches the exact type: an unregistered subclass gives nullptr, not its base's entry.
const TypeInfo* TypeRegistry::Find(std::type_index type) {
    Registry& r = Types();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second;
}

// --- the core's own types -------------------------------------------------------------------

CANOPY_REGISTER_TYPE_WITH(SceneObject, "SceneObject", [](TypeBuilder<SceneObject>& type) {
    // Reading and copying both go through the setter, so its effects happen in either case.
    // TreeWriter::WriteObject looks up these four properties by name.
    type.Property(
        "name", [](const SceneObject& o) { return o.name(); },
        [](SceneObject& o, std::string v) { o.SetName(std::move(v)); });
    // Wrapped in LayerIndex rather than passed as an int, so that the file may give a layer name
    // and not just a number.
    type.Property(
        "layer", [](const SceneObject& o) { return LayerIndex{o.layer()}; },
        [](SceneObject& o, LayerIndex v) { o.SetLayer(v.value); });
    type.Property(
        "tag", [](const SceneObject& o) { return o.tag(); },
        [](SceneObject& o, std::string v) { o.SetTag(std::move(v)); });
    type.Property(
        "active", [](const SceneObject& o) { return o.activeSelf(); },
        [](SceneObject& o, bool v) { o.SetActive(v); });
});

CANOPY_REGISTER_TYPE_WITH(Transform, "Transform", [](TypeBuilder<Transform>& type) {
    type.Property("localPosition", &Transform::localPosition, &Transform::SetLocalPosition);
    // Euler degrees appear only in the file; a copy passes the quaternion straight from getter to
    // setter.
    type.Property("localRotation", &Transform::localRotation, &Transform::SetLocalRotation);
    type.Property("localScale", &Transform::localScale, &Transform::SetLocalScale);
});

// The local position of a UI rectangle follows from its anchors, so it is not a field here.
CANOPY_REGISTER_TYPE_WITH(RectTransform, "RectTransform", [](TypeBuilder<RectTransform>& type) {
    type.Property("anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin);
    type.Property("anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax);
    type.Property("pivot", &RectTransform::pivot, &RectTransform::SetPivot);
    type.Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta);
    type.Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition);
    // Rotation and scale are listed again because this type does not call Base<Transform>, which
    // would bring localPosition in as well.
    type.Property("localRotation", &RectTransform::localRotation, &RectTransform::SetLocalRotation);
    type.Property("localScale", &RectTransform::localScale, &RectTransform::SetLocalScale);
});

}  // namespace canopy
