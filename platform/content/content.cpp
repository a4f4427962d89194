#include "platform/content/content.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/engine_module.h"
#include "platform/core/file_system.h"
#include "platform/core/log.h"
#include "platform/core/rect_transform.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/startup.h"
#include "platform/core/transform.h"

namespace canopy {
namespace {

enum class FileKind { Asset, Template };

// "a/./b//c.json" -> "a/b/c.json"; nullopt for empty, absolute or escaping paths, which would let
// content name files outside its folder.
std::optional<std::string> NormalizePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find(':') != std::string_view::npos) {
        return std::nullopt;
    }
    std::string out;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        const std::string_view segment = path.substr(start, end - start);
        if (segment == "..") {
            return std::nullopt;
        }
        if (!segment.empty() && segment != ".") {
            if (!out.empty()) {
                out += '/';
            }
            out += segment;
        }
        start = end + 1;
    }
    if (out.empty()) {
        return std::nullopt;
    }
    return out;
}

std::string StemOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && dot > 0) {
        name = name.substr(0, dot);
    }
    return std::string(name);
}

std::string KeyList(std::initializer_list<std::string_view> keys) {
    std::string out;
    for (std::string_view k : keys) {
        out += (out.empty() ? "" : ", ") + std::string(k);
    }
    return out;
}

void CheckKeys(const Json& j, std::initializer_list<std::string_view> allowed, ReadContext& ctx,
               std::string_view what) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (std::find(allowed.begin(), allowed.end(), std::string_view(it.key())) == allowed.end()) {
            ReadScope at(ctx, std::string_view(it.key()));
            ctx.Fail("unknown key \"" + it.key() + "\" in " + std::string(what) + " (expected " +
                     KeyList(allowed) + ")");
        }
    }
}

std::uint64_t HandleKey(ObjectHandle h) {
    return (std::uint64_t{h.slot} << 32) | h.generation;
}

// Sorted source-handle to copy pairs, searched by binary search; the vector is reused between
// instantiations so that a steady stream of copies allocates only what the copies own.
class SortedRemap final : public RemapTable {
public:
    using Pair = std::pair<std::uint64_t, Object*>;
    SortedRemap(const Pair* begin, const Pair* end) : begin_(begin), end_(end) {}
    [[nodiscard]] Object* Find(ObjectHandle original) const override {
        const std::uint64_t key = HandleKey(original);
        const Pair* it =
            std::lower_bound(begin_, end_, key, [](const Pair& p, std::uint64_t k) { return p.first < k; });
        return it != end_ && it->first == key ? it->second : nullptr;
    }

private:
    const Pair* begin_;
    const Pair* end_;
};

class ContentStore;

// Reading state of one file.
class FileContext final : public ReadContext {
public:
    FileContext(ContentStore& store, std::string file) : store_(store) { file_ = std::move(file); }

    Object* ResolveLocal(std::int64_t id) override {
        auto it = locals_.find(id);
        return it == locals_.end() ? nullptr : it->second.Get();
    }
    Object* ResolvePath(std::string_view path, ReferenceKind kind) override;

    void DeclareLocal(const Json& entry, Object& object) {
        if (!entry.contains("id")) {
            return;
        }
        ReadScope at(*this, "id");
        const Json& id = entry["id"];
        if (!id.is_number_integer()) {
            Fail("expected a local id (a whole number)");
        }
        if (!locals_.emplace(id.get<std::int64_t>(), Ref<Object>(&object)).second) {
            Fail("the id " + id.dump() + " is used twice in this file");
        }
    }

    [[nodiscard]] std::vector<std::string> SavePointer() const { return pointer_; }
    void RestorePointer(std::vector<std::string> pointer) { pointer_ = std::move(pointer); }
    [[nodiscard]] const std::string& file() const { return file_; }

private:
    ContentStore& store_;
    std::map<std::int64_t, Ref<Object>> locals_;
};

// Component fields are read after every object and component of the file exists, so that a
// reference may point forward.
struct PendingFields {
    Ref<Component> component;
    const TypeInfo* type = nullptr;
    const Json* fields = nullptr;
    std::vector<std::string> pointer;
};

class ContentStore final : public EngineModule {
public:
    ContentStore() : prototypes_(std::make_unique<Scene>("Templates", -1)) {
        Resources::AddLoader([](std::string_view name) -> std::unique_ptr<DataAsset> {
            return Engine::Current().Module<ContentStore>().LoadResource(name);
        });
    }
    ~ContentStore() override {
        // Templates first (they hold Refs to their prototypes), then the prototypes' scene.
        cache_.clear();
    }

    std::string root = "content";

    // --- cache --------------------------------------------------------------------------------

    Object* Load(const std::string& path, FileKind kind) {
        if (auto it = cache_.find(path); it != cache_.end()) {
            if (it->second.kind != kind) {
                throw ContentError{
                    path + "#: expected " +
                    std::string(kind == FileKind::Asset ? "a data asset" : "a template") +
                    " file, but the file was loaded as " +
                    std::string(it->second.kind == FileKind::Asset ? "a data asset" : "a template")};
            }
            if (Object* o = it->second.object.Get()) {
                return o;
            }
            cache_.erase(it);  // its owner (the resource store) has let it go
        }
        loading_.push_back(path);
        struct Pop {
            std::vector<std::string>& stack;
            ~Pop() { stack.pop_back(); }
        } pop{loading_};
        std::unique_ptr<Object> loaded =
            kind == FileKind::Asset ? std::unique_ptr<Object>(ParseAsset(path)) : ParseTemplate(path);
        Entry& entry = cache_[path];
        entry.kind = kind;
        entry.object = Ref<Object>(loaded.get());
        entry.owned = std::move(loaded);
        return entry.object.Get();
    }

    [[nodiscard]] bool IsLoading(const std::string& path) const {
        return std::find(loading_.begin(), loading_.end(), path) != loading_.end();
    }
    [[nodiscard]] std::string LoadingChain(const std::string& closing) const {
        std::string chain;
        for (const std::string& p : loading_) {
            chain += p + " -> ";
        }
        return chain + closing;
    }

    [[nodiscard]] std::string PathOf(const Object& o) const {
        for (const auto& [path, entry] : cache_) {
            if (entry.object.Get() == &o) {
                return path;
            }
        }
        return {};
    }

    // Loader for Resources::Load: resources/NAME.json, handed over to the resource store.
    std::unique_ptr<DataAsset> LoadResource(std::string_view name) {
        if (name.empty() || name.find('/') != std::string_view::npos ||
            name.find('\\') != std::string_view::npos || name == "." || name == "..") {
            return nullptr;
        }
        const std::string path = "resources/" + std::string(name) + ".json";
        if (!cache_.contains(path) && !FileSystem::ReadFile(FileSystem::Join(root, path))) {
            return nullptr;  // not ours; another loader may have it
        }
        try {
            Load(path, FileKind::Asset);
        } catch (const ContentError& e) {
            Log::Error("Content: {}", e.message);
            return nullptr;
        } catch (const std::exception& e) {
            Log::Error("Content: {}#: {}", path, e.what());
            return nullptr;
        }
        Entry& entry = cache_[path];
        if (!entry.owned) {
            return nullptr;
        }
        return std::unique_ptr<DataAsset>(static_cast<DataAsset*>(entry.owned.release()));
    }

    // --- files --------------------------------------------------------------------------------

    Json ReadJson(const std::string& path) {
        const std::optional<std::string> text = FileSystem::ReadFile(FileSystem::Join(root, path));
        if (!text) {
            throw ContentError{path + "#: cannot read the file (looked in " + root + ")"};
        }
        try {
            return Json::parse(*text);
        } catch (const Json::parse_error& e) {
            throw ContentError{path + "#: not valid JSON (" + e.what() + ")"};
        }
    }

    std::unique_ptr<DataAsset> ParseAsset(const std::string& path) {
        const Json doc = ReadJson(path);
        FileContext ctx(*this, path);
        if (!doc.is_object()) {
            ctx.Fail("expected a data asset {\"type\": ..., \"fields\": {...}}");
        }
        CheckKeys(doc, {"type", "fields"}, ctx, "a data asset file");
        const TypeInfo& type = ReadType(doc, ctx);
        if (!type.isDataAsset) {
            ReadScope at(ctx, "type");
            ctx.Fail("\"" + type.name + "\" is not a data asset type");
        }
        std::unique_ptr<Object> made = type.create();
        auto asset = std::unique_ptr<DataAsset>(static_cast<DataAsset*>(made.release()));
        asset->SetName(StemOf(path));
        {
            ReadScope at(ctx, "fields");
            if (doc.contains("fields")) {
                ReadFields(doc["fields"], type, *asset, ctx);
            }
            // An asset without fields is checked too: its defaults may not be valid content.
            type.ValidateFields(*asset, ctx);
        }
        return asset;
    }

    std::unique_ptr<SceneTemplate> ParseTemplate(const std::string& path) {
        const Json doc = ReadJson(path);
        FileContext ctx(*this, path);
        if (!doc.is_object() || !doc.contains("root")) {
            ctx.Fail("expected a template {\"root\": {...}}");
        }
        CheckKeys(doc, {"root"}, ctx, "a template file");
        // Prototypes are built in their own scene, which never loads.
        Engine::BuildScope into(Engine::Current(), *prototypes_);

        std::vector<Ref<SceneObject>> made;
        try {
            ReadScope at(ctx, "root");
            std::vector<PendingFields> pending;
            SceneObject& root = BuildObject(doc["root"], nullptr, ctx, pending, made);
            ReadPending(pending, ctx);
            return std::make_unique<SceneTemplate>(path, root);
        } catch (...) {
            DestroyMade(made);
            throw;
        }
    }

    bool BuildScene(const std::string& path) {
        // Inside a scene build this nests in the engine's own batch; outside one it keeps Awake
        // until every field of the file has been read.
        Engine::ActivationBatch batch(Engine::Current());
        std::vector<Ref<SceneObject>> made;
        try {
            const Json doc = ReadJson(path);
            FileContext ctx(*this, path);
            if (!doc.is_object() || !doc.contains("objects")) {
                ctx.Fail("expected a scene {\"objects\": [...]}");
            }
            CheckKeys(doc, {"objects"}, ctx, "a scene file");
            ReadScope at(ctx, "objects");
            const Json& objects = doc["objects"];
            if (!objects.is_array()) {
                ctx.Fail("expected a list of scene objects");
            }
            std::vector<PendingFields> pending;
            for (std::size_t i = 0; i < objects.size(); ++i) {
                ReadScope item(ctx, i);
                BuildObject(objects[i], nullptr, ctx, pending, made);
            }
            ReadPending(pending, ctx);
            return true;
        } catch (const ContentError& e) {
            Log::Error("Content: {}", e.message);
        } catch (const std::exception& e) {
            Log::Error("Content: {}#: {}", path, e.what());
        }
        DestroyMade(made);
        return false;
    }

    // --- objects ------------------------------------------------------------------------------

    static const TypeInfo& ReadType(const Json& entry, ReadContext& ctx) {
        ReadScope at(ctx, "type");
        if (!entry.contains("type")) {
            ctx.Fail("missing \"type\"");
        }
        const Json& name = entry["type"];
        if (!name.is_string()) {
            ctx.Fail("expected a type name");
        }
        const TypeInfo* type = TypeRegistry::Find(name.get<std::string>());
        if (!type) {
            ctx.Fail("unknown type \"" + name.get<std::string>() + "\"");
        }
        if (!type->create) {
            ctx.Fail("\"" + type->name + "\" is abstract and cannot be made");
        }
        return *type;
    }

    static void ReadFields(const Json& fields, const TypeInfo& type, Object& target, ReadContext& ctx) {
        if (!fields.is_object()) {
            ctx.Fail("expected an object of fields");
        }
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            ReadScope at(ctx, std::string_view(it.key()));
            const FieldInfo* field = type.FindField(it.key());
            if (!field) {
                ctx.Fail("unknown field \"" + it.key() + "\" of " + type.name);
            }
            field->read(target, it.value(), ctx);
        }
    }

    void ReadPending(std::vector<PendingFields>& pending, FileContext& ctx) {
        std::vector<std::string> here = ctx.SavePointer();
        for (PendingFields& p : pending) {
            ctx.RestorePointer(std::move(p.pointer));
            if (Component* c = p.component.Get()) {
                ReadFields(*p.fields, *p.type, *c, ctx);
                p.type->ValidateFields(*c, ctx);
            }
        }
        ctx.RestorePointer(std::move(here));
    }

    // Name, layer, tag, active and placement, through the registry's SceneObject and transform types.
    static void ReadObjectSettings(const Json& entry, SceneObject& o, ReadContext& ctx) {
        const TypeInfo* objectType = TypeRegistry::Find<SceneObject>();
        for (const char* key : {"name", "layer", "tag", "active"}) {
            if (entry.contains(key)) {
                ReadScope at(ctx, key);
                objectType->FindField(key)->read(o, entry[key], ctx);
            }
        }
        const char* placementKey = o.rectTransform() ? "rect" : "transform";
        if (entry.contains(placementKey)) {
            ReadScope at(ctx, placementKey);
            const TypeInfo* type = TypeRegistry::FindFor(o.transform());
            ReadFields(entry[placementKey], *type, o.transform(), ctx);
        }
    }

    SceneObject& BuildObject(const Json& entry, Transform* parent, FileContext& ctx,
                             std::vector<PendingFields>& pending, std::vector<Ref<SceneObject>>& made) {
        if (!entry.is_object()) {
            ctx.Fail("expected a scene object {\"name\": ..., ...}");
        }
        if (entry.contains("template")) {
            return BuildInstance(entry, parent, ctx, made);
        }
        CheckKeys(entry,
                  {"id", "name", "layer", "tag", "active", "transform", "rect", "components", "children"},
                  ctx, "a scene object");
        if (entry.contains("transform") && entry.contains("rect")) {
            ReadScope at(ctx, "rect");
            ctx.Fail("a scene object has either a \"transform\" or a \"rect\", not both");
        }
        SceneObject& o = SceneObject::Create("New Object", parent, entry.contains("rect"));
        if (!parent) {
            made.emplace_back(&o);
        }
        ctx.DeclareLocal(entry, o);
        ReadObjectSettings(entry, o, ctx);

        if (entry.contains("components")) {
            ReadScope at(ctx, "components");
            const Json& components = entry["components"];
            if (!components.is_array()) {
                ctx.Fail("expected a list of components");
            }
            for (std::size_t i = 0; i < components.size(); ++i) {
                ReadScope item(ctx, i);
                BuildComponent(components[i], o, ctx, pending);
            }
        }
        if (entry.contains("children")) {
            ReadScope at(ctx, "children");
            const Json& children = entry["children"];
            if (!children.is_array()) {
                ctx.Fail("expected a list of scene objects");
            }
            for (std::size_t i = 0; i < children.size(); ++i) {
                ReadScope item(ctx, i);
                BuildObject(children[i], &o.transform(), ctx, pending, made);
            }
        }
        return o;
    }

    void BuildComponent(const Json& entry, SceneObject& o, FileContext& ctx,
                        std::vector<PendingFields>& pending) {
        if (!entry.is_object()) {
            ctx.Fail("expected a component {\"type\": ..., \"fields\": {...}}");
        }
        CheckKeys(entry, {"id", "type", "enabled", "fields"}, ctx, "a component");
        const TypeInfo& type = ReadType(entry, ctx);
        if (!type.isComponent) {
            ReadScope at(ctx, "type");
            ctx.Fail("\"" + type.name + "\" is not a component type");
        }
        std::unique_ptr<Object> made = type.create();
        if (dynamic_cast<Transform*>(made.get())) {
            ReadScope at(ctx, "type");
            ctx.Fail("a scene object has exactly one transform: give it as \"transform\" or \"rect\"");
        }
        auto component = std::unique_ptr<Component>(static_cast<Component*>(made.release()));
        if (entry.contains("enabled")) {
            ReadScope at(ctx, "enabled");
            auto* behaviour = dynamic_cast<Behaviour*>(component.get());
            if (!behaviour) {
                ctx.Fail("\"" + type.name + "\" has no enabled flag");
            }
            bool enabled = true;
            FieldTraits<bool>::Read(entry["enabled"], enabled, ctx);
            behaviour->SetEnabled(enabled);
        }
        Component& added = o.AddComponent(std::move(component));
        ctx.DeclareLocal(entry, added);
        if (entry.contains("fields")) {
            ReadScope at(ctx, "fields");
            pending.push_back({Ref<Component>(&added), &type, &entry["fields"], ctx.SavePointer()});
        }
    }

    SceneObject& BuildInstance(const Json& entry, Transform* parent, FileContext& ctx,
                               std::vector<Ref<SceneObject>>& made) {
        CheckKeys(entry, {"template", "id", "name", "layer", "tag", "active", "transform", "rect"}, ctx,
                  "a template instance");
        Ref<SceneTemplate> source;
        {
            ReadScope at(ctx, "template");
            FieldTraits<Ref<SceneTemplate>>::Read(entry["template"], source, ctx);
            if (!source) {
                ctx.Fail("expected a reference to a template {\"path\": \"file.json\"}");
            }
        }
        const bool rect = source->root().rectTransform() != nullptr;
        if (entry.contains(rect ? "transform" : "rect")) {
            ReadScope at(ctx, rect ? "transform" : "rect");
            ctx.Fail(rect ? "this template's root is a UI rectangle: place it with \"rect\""
                          : "this template's root has a transform: place it with \"transform\"");
        }
        SceneObject& o = Copy(source->root(), parent);
        if (!parent) {
            made.emplace_back(&o);
        }
        ctx.DeclareLocal(entry, o);
        ReadObjectSettings(entry, o, ctx);
        return o;
    }

    static void DestroyMade(std::vector<Ref<SceneObject>>& made) {
        for (auto it = made.rbegin(); it != made.rend(); ++it) {
            if (SceneObject* o = it->Get()) {
                Object::DestroyImmediate(o);
            }
        }
        made.clear();
    }

    // --- copies -------------------------------------------------------------------------------

    SceneObject& Copy(const SceneObject& original, Transform* parent) {
        Engine::ActivationBatch batch(Engine::Current());
        const std::size_t pairsStart = pairs_.size();
        const std::size_t copiedStart = copied_.size();
        // The scratch lists go back to their size however this ends (a type's setter may throw).
        struct Trim {
            ContentStore& store;
            std::size_t pairs;
            std::size_t copied;
            ~Trim() {
                store.pairs_.resize(pairs);
                store.copied_.resize(copied);
            }
        } trim{*this, pairsStart, copiedStart};
        SceneObject& root = CopyObject(original, parent);
        // A copy made while copying (by a type's own copy step) works on its own slice of the lists.
        std::sort(pairs_.begin() + static_cast<std::ptrdiff_t>(pairsStart), pairs_.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        const SortedRemap table(pairs_.data() + pairsStart, pairs_.data() + pairs_.size());
        for (std::size_t i = copiedStart; i < copied_.size(); ++i) {
            if (Component* c = copied_[i].first.Get()) {
                copied_[i].second->RemapFields(*c, table);
            }
        }
        return root;
    }

    SceneObject& CopyObject(const SceneObject& original, Transform* parent) {
        // Counted before the copy exists: a copy placed under its own original is not walked.
        const std::size_t childCount = original.children().size();
        SceneObject& o = SceneObject::Create(original.Name(), parent, original.rectTransform() != nullptr);
        if (!original.activeSelf()) {
            o.SetActive(false);
        }
        o.SetLayer(original.layer());
        o.SetTag(original.tag());
        if (const TypeInfo* placement = TypeRegistry::FindFor(original.transform())) {
            placement->CopyFields(o.transform(), original.transform());
        }
        pairs_.emplace_back(HandleKey(original.Handle()), &o);
        pairs_.emplace_back(HandleKey(original.transform().Handle()), &o.transform());
        const auto& components = original.components();
        for (std::size_t i = 1, n = components.size(); i < n; ++i) {
            const Component& c = *components[i];
            Component* copy = CopyComponent(c, o);
            if (copy) {
                pairs_.emplace_back(HandleKey(c.Handle()), copy);
                copied_.emplace_back(Ref<Component>(copy), TypeRegistry::FindFor(c));
            }
        }
        for (std::size_t i = 0; i < childCount; ++i) {
            CopyObject(*original.children()[i], &o.transform());
        }
        return o;
    }

    static Component* CopyComponent(const Component& original, SceneObject& destination) {
        const TypeInfo* type = TypeRegistry::FindFor(original);
        if (!type || !type->create || dynamic_cast<const Transform*>(&original)) {
            Log::Warning("Content: cannot copy a component of '{}': its type is not registered",
                         original.Name());
            return nullptr;
        }
        std::unique_ptr<Object> made = type->Copy(original);
        auto component = std::unique_ptr<Component>(static_cast<Component*>(made.release()));
        if (const auto* b = dynamic_cast<const Behaviour*>(&original)) {
            static_cast<Behaviour*>(component.get())->SetEnabled(b->enabled());
        }
        return &destination.AddComponent(std::move(component));
    }

private:
    struct Entry {
        FileKind kind = FileKind::Asset;
        Ref<Object> object;
        std::unique_ptr<Object> owned;  // empty once handed to the resource store
    };

    std::unique_ptr<Scene> prototypes_;
    std::map<std::string, Entry, std::less<>> cache_;
    std::vector<std::string> loading_;
    std::vector<std::pair<std::uint64_t, Object*>> pairs_;
    std::vector<std::pair<Ref<Component>, const TypeInfo*>> copied_;
};

Object* FileContext::ResolvePath(std::string_view path, ReferenceKind kind) {
    const std::optional<std::string> normal = NormalizePath(path);
    if (!normal) {
        Fail("expected a relative path inside the content folder (no \"..\", no leading \"/\")");
    }
    if (store_.IsLoading(*normal)) {
        Fail("a cycle of templates: " + store_.LoadingChain(*normal));
    }
    return store_.Load(*normal, kind == ReferenceKind::Template ? FileKind::Template : FileKind::Asset);
}

ContentStore& Store() {
    return Engine::Current().Module<ContentStore>();
}

// Resources by name must be reachable before the first scene loads.
[[maybe_unused]] const bool g_storeAtStartup = Startup::Register("Content", -100000, [] { (void)Store(); });

// Writing: ids for the objects of the tree being written, paths for loaded files.
class TreeWriter final : public WriteContext {
public:
    explicit TreeWriter(ContentStore& store) : store_(store) {}

    void Assign(const SceneObject& o) {
        const std::int64_t id = next_++;
        ids_[HandleKey(o.Handle())] = id;
        // The transform has no entry of its own in a file: the object's id names it.
        ids_[HandleKey(o.transform().Handle())] = id;
        for (std::size_t i = 1; i < o.components().size(); ++i) {
            ids_[HandleKey(o.components()[i]->Handle())] = next_++;
        }
        for (const auto& child : o.children()) {
            Assign(*child);
        }
    }

    Json WriteReference(const Object* target, ReferenceKind kind) override {
        if (!target) {
            return nullptr;
        }
        if (kind == ReferenceKind::SceneObject || kind == ReferenceKind::Component) {
            auto it = ids_.find(HandleKey(target->Handle()));
            if (it == ids_.end()) {
                return nullptr;  // outside the tree: a file cannot name it
            }
            return {{"ref", it->second}};
        }
        const std::string path = store_.PathOf(*target);
        if (path.empty()) {
            return nullptr;
        }
        return {{"path", path}};
    }

    Json WriteFields(const Object& o, const TypeInfo& type) {
        Json fields = Json::object();
        type.ForEachField([&](const FieldInfo& f) { fields[f.name] = f.write(o, *this); });
        return fields;
    }

    Json WriteObject(const SceneObject& o) {
        Json out = Json::object();
        out["id"] = ids_[HandleKey(o.Handle())];
        const TypeInfo* objectType = TypeRegistry::Find<SceneObject>();
        for (const char* key : {"name", "layer", "tag", "active"}) {
            out[key] = objectType->FindField(key)->write(o, *this);
        }
        if (const TypeInfo* placement = TypeRegistry::FindFor(o.transform())) {
            out[o.rectTransform() ? "rect" : "transform"] = WriteFields(o.transform(), *placement);
        }
        Json components = Json::array();
        for (std::size_t i = 1; i < o.components().size(); ++i) {
            const Component& c = *o.components()[i];
            const TypeInfo* type = TypeRegistry::FindFor(c);
            if (!type) {
                continue;
            }
            Json entry = {{"id", ids_[HandleKey(c.Handle())]}, {"type", type->name}};
            if (const auto* b = dynamic_cast<const Behaviour*>(&c); b && !b->enabled()) {
                entry["enabled"] = false;
            }
            entry["fields"] = WriteFields(c, *type);
            components.push_back(std::move(entry));
        }
        if (!components.empty()) {
            out["components"] = std::move(components);
        }
        Json children = Json::array();
        for (const auto& child : o.children()) {
            children.push_back(WriteObject(*child));
        }
        if (!children.empty()) {
            out["children"] = std::move(children);
        }
        return out;
    }

private:
    ContentStore& store_;
    std::map<std::uint64_t, std::int64_t> ids_;
    std::int64_t next_ = 1;
};

}  // namespace

SceneTemplate::SceneTemplate(std::string path, SceneObject& root)
    : Object(StemOf(path)), path_(std::move(path)), root_(&root) {}

SceneTemplate::~SceneTemplate() {
    // The prototype goes with its template, unless the engine has already taken everything down.
    if (SceneObject* root = root_.Get(); root && Engine::TryCurrent()) {
        Object::DestroyImmediate(root);
    }
}

SceneObject& SceneTemplate::Instantiate(Transform* parent) const {
    return Store().Copy(*root_, parent);
}

void Content::SetRoot(std::string directory) {
    Store().root = std::move(directory);
}

const std::string& Content::Root() {
    return Store().root;
}

DataAsset* Content::LoadAsset(std::string_view path) {
    const std::optional<std::string> normal = NormalizePath(path);
    if (!normal) {
        Log::Error("Content: {}#: expected a relative path inside the content folder", path);
        return nullptr;
    }
    try {
        return static_cast<DataAsset*>(Store().Load(*normal, FileKind::Asset));
    } catch (const ContentError& e) {
        Log::Error("Content: {}", e.message);
    } catch (const std::exception& e) {
        Log::Error("Content: {}#: {}", *normal, e.what());
    }
    return nullptr;
}

void Content::ReportWrongType(std::string_view path) {
    Log::Error("Content: {}#/type: the data asset is not of the type the caller asked for", path);
}

SceneTemplate* Content::LoadTemplate(std::string_view path) {
    const std::optional<std::string> normal = NormalizePath(path);
    if (!normal) {
        Log::Error("Content: {}#: expected a relative path inside the content folder", path);
        return nullptr;
    }
    try {
        return static_cast<SceneTemplate*>(Store().Load(*normal, FileKind::Template));
    } catch (const ContentError& e) {
        Log::Error("Content: {}", e.message);
    } catch (const std::exception& e) {
        Log::Error("Content: {}#: {}", *normal, e.what());
    }
    return nullptr;
}

bool Content::BuildScene(std::string_view path) {
    const std::optional<std::string> normal = NormalizePath(path);
    if (!normal) {
        Log::Error("Content: {}#: expected a relative path inside the content folder", path);
        return false;
    }
    return Store().BuildScene(*normal);
}

SceneBuildEntry Content::SceneEntry(std::string name, std::string path) {
    SceneBuildEntry entry;
    entry.name = std::move(name);
    entry.path = path;
    entry.build = [path = std::move(path)](Scene&) { return Content::BuildScene(path); };
    return entry;
}

bool Content::UseBuildList(std::string_view path) {
    const std::optional<std::string> normal = NormalizePath(path);
    if (!normal) {
        Log::Error("Content: {}#: expected a relative path inside the content folder", path);
        return false;
    }
    ContentStore& store = Store();
    try {
        const Json doc = store.ReadJson(*normal);
        FileContext ctx(store, *normal);
        if (!doc.is_object() || !doc.contains("scenes")) {
            ctx.Fail("expected a build list {\"scenes\": [...]}");
        }
        CheckKeys(doc, {"scenes"}, ctx, "a build list");
        ReadScope at(ctx, "scenes");
        const Json& scenes = doc["scenes"];
        if (!scenes.is_array()) {
            ctx.Fail("expected a list of scenes");
        }
        std::vector<SceneBuildEntry> entries;
        for (std::size_t i = 0; i < scenes.size(); ++i) {
            ReadScope item(ctx, i);
            const Json& s = scenes[i];
            if (!s.is_object()) {
                ctx.Fail("expected a scene {\"name\": ..., \"path\": ...}");
            }
            CheckKeys(s, {"name", "path"}, ctx, "a build list entry");
            std::string name;
            std::string scenePath;
            {
                ReadScope field(ctx, "name");
                FieldTraits<std::string>::Read(s.contains("name") ? s["name"] : Json(), name, ctx);
            }
            {
                ReadScope field(ctx, "path");
                FieldTraits<std::string>::Read(s.contains("path") ? s["path"] : Json(), scenePath, ctx);
                const std::optional<std::string> sceneNormal = NormalizePath(scenePath);
                if (!sceneNormal) {
                    ctx.Fail("expected a relative path inside the content folder");
                }
                scenePath = *sceneNormal;
            }
            entries.push_back(SceneEntry(std::move(name), std::move(scenePath)));
        }
        SceneManager::SetBuildList(std::move(entries));
        return true;
    } catch (const ContentError& e) {
        Log::Error("Content: {}", e.message);
    }
    return false;
}

SceneObject& Content::Instantiate(const SceneObject& original, Transform* parent) {
    return Store().Copy(original, parent);
}

Component* Content::CopyComponent(const Component& original, SceneObject& destination) {
    return ContentStore::CopyComponent(original, destination);
}

Json Content::WriteTemplate(const SceneObject& root) {
    TreeWriter writer(Store());
    writer.Assign(root);
    return {{"root", writer.WriteObject(root)}};
}

Json Content::WriteAsset(const DataAsset& asset) {
    const TypeInfo* type = TypeRegistry::FindFor(asset);
    if (!type) {
        Log::Error("Content: cannot write '{}': its type is not registered", asset.Name());
        return nullptr;
    }
    TreeWriter writer(Store());
    return {{"type", type->name}, {"fields", writer.WriteFields(asset, *type)}};
}

std::string Content::PathOf(const Object& loaded) {
    return Store().PathOf(loaded);
}

}  // namespace canopy
