/*
 * Builds objects from parsed content in two passes. The first creates scene objects and
 * components, declares their local ids and queues component fields; the second, ReadPending, fills
 * those fields once the whole tree stands, so a reference may point to something later in the
 * file. Queued entries point into the JSON document, which therefore has to outlive the second
 * pass. Root objects are recorded as they are made, and a failure destroys them through
 * DestroyMade. Data assets are single objects and are filled directly.
 */
#include "platform/content/content_reader.h"

#include <string>

#include "platform/content/content.h"
#include "platform/content/content_file.h"
#include "platform/content/content_store.h"
#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"

namespace canopy {

std::unique_ptr<DataAsset> ContentReader::ParseAsset(const std::string& path) {
    const Json doc = ContentFile::Read(store_.root, path);
    FileContext ctx(store_, path);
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
    // The isDataAsset check above is what makes this static_cast valid. From here on the
    // unique_ptr frees the asset if a field or the validation fails.
    auto asset = std::unique_ptr<DataAsset>(static_cast<DataAsset*>(made.release()));
    asset->SetName(ContentFile::Stem(path));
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

std::unique_ptr<SceneTemplate> ContentReader::ParseTemplate(const std::string& path, Scene& prototypes) {
    const Json doc = ContentFile::Read(store_.root, path);
    FileContext ctx(store_, path);
    if (!doc.is_object() || !doc.contains("root")) {
        ctx.Fail("expected a template {\"root\": {...}}");
    }
    CheckKeys(doc, {"root"}, ctx, "a template file");
    // Prototypes are built in their own scene, which never loads.
    Engine::BuildScope into(Engine::Current(), prototypes);

    std::vector<Ref<SceneObject>>& made = ctx.made();
    try {
        ReadScope at(ctx, "root");
        std::vector<PendingFields>& pending = ctx.pending();
        SceneObject& root = BuildObject(doc["root"], nullptr, ctx, pending, made);
        ReadPending(pending, ctx);
        return std::make_unique<SceneTemplate>(path, root);
    } catch (...) {
        DestroyMade(made);
        throw;
    }
}

bool ContentReader::BuildScene(const std::string& path) {
    // Inside a scene build this nests in the engine's own batch; outside one it keeps Awake
    // until every field of the file has been read.
    Engine::ActivationBatch batch(Engine::Current());
    FileContext ctx(store_, path);
    std::vector<Ref<SceneObject>>& made = ctx.made();
    try {
        // The store owns this document and pending entries keep pointers into it, so nothing may
        // replace it before ReadPending returns.
        const Json& doc = store_.SceneDocument(path);
        if (!doc.is_object() || !doc.contains("objects")) {
            ctx.Fail("expected a scene {\"objects\": [...]}");
        }
        CheckKeys(doc, {"objects"}, ctx, "a scene file");
        ReadScope at(ctx, "objects");
        const Json& objects = doc["objects"];
        if (!objects.is_array()) {
            ctx.Fail("expected a list of scene objects");
        }
        std::vector<PendingFields>& pending = ctx.pending();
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
    // The batch is still open here, so the objects of a bad file are destroyed before it can wake
    // them.
    DestroyMade(made);
    return false;
}

// Callers may use the result without a null check: it is registered and has a create function. It
// can still be an asset or a component type, which the caller has to test before casting.
const TypeInfo& ContentReader::ReadType(const Json& entry, ReadContext& ctx) {
    ReadScope at(ctx, "type");
    if (!entry.contains("type")) {
        ctx.Fail("missing \"type\"");
    }
    const Json& name = entry["type"];
    if (!name.is_string()) {
        ctx.Fail("expected a type name");
    }
    const std::string& typeName = name.get_ref<const std::string&>();
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type) {
        ctx.Fail("unknown type \"" + typeName + "\"");
    }
    if (!type->create) {
        ctx.Fail("\"" + type->name + "\" is abstract and cannot be made");
    }
    return *type;
}

// Fields the JSON leaves out keep the value the target already has: the one from creation for a
// new object, the template's for a copied transform. An unknown name fails instead of being
// skipped, so a misspelt field does not pass unnoticed.
void ContentReader::ReadFields(const Json& fields, const TypeInfo& type, Object& target, ReadContext& ctx) {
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

// The pointer saved with an entry puts the context back at that component's fields, so an error
// names that place and not where the walk through the objects ended. Validation follows directly
// on a component's own fields, while components later in the list are still unfilled.
void ContentReader::ReadPending(std::vector<PendingFields>& pending, FileContext& ctx) {
    const SavedPointer here = ctx.SavePointer();
    for (PendingFields& p : pending) {
        ctx.RestorePointer(p.pointer);
        if (Component* c = p.component.Get()) {
            ReadFields(*p.fields, *p.type, *c, ctx);
            p.type->ValidateFields(*c, ctx);
        }
    }
    ctx.RestorePointer(here);
}

// Name, layer, tag, active and placement, through the registry's SceneObject and transform types.
void ContentReader::ReadObjectSettings(const Json& entry, SceneObject& o, ReadContext& ctx) {
    // Applies just the keys that are present, so an instance keeps the template's name, layer, tag
    // and active flag where its entry is silent. The registry must know SceneObject with these
    // four field names, as the lookups are used directly.
    const TypeInfo* objectType = TypeRegistry::Find<SceneObject>();
    for (const char* key : {"name", "layer", "tag", "active"}) {
        if (entry.contains(key)) {
            ReadScope at(ctx, key);
            objectType->FindField(key)->read(o, entry[key], ctx);
        }
    }
    // The transform the object already has decides the key. For a plain object it follows from
    // "rect" at creation; for an instance, BuildInstance has already refused the other key.
    const char* placementKey = o.rectTransform() ? "rect" : "transform";
    if (entry.contains(placementKey)) {
        ReadScope at(ctx, placementKey);
        const TypeInfo* type = TypeRegistry::FindFor(o.transform());
        ReadFields(entry[placementKey], *type, o.transform(), ctx);
    }
}

// Creates one object and recurses into its children, with roots at depth 1: 256 nested levels pass
// and the 257th fails. Settings come first, then components, then children, and component fields
// are left in `pending`.
SceneObject& ContentReader::BuildObject(const Json& entry, Transform* parent, FileContext& ctx,
                                        std::vector<PendingFields>& pending,
                                        std::vector<Ref<SceneObject>>& made, int depth) {
    if (depth > ContentFile::kMaxObjectDepth) {
        ctx.Fail("scene objects nested deeper than " + std::to_string(ContentFile::kMaxObjectDepth) +
                 " levels");
    }
    if (!entry.is_object()) {
        ctx.Fail("expected a scene object {\"name\": ..., ...}");
    }
    if (entry.contains("template")) {
        return BuildInstance(entry, parent, ctx, made);
    }
    CheckKeys(entry, {"id", "name", "layer", "tag", "active", "transform", "rect", "components", "children"},
              ctx, "a scene object");
    if (entry.contains("transform") && entry.contains("rect")) {
        ReadScope at(ctx, "rect");
        ctx.Fail("a scene object has either a \"transform\" or a \"rect\", not both");
    }
    SceneObject& o = SceneObject::Create("New Object", parent, entry.contains("rect"));
    // Children are not listed, because destroying a root takes its subtree along.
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
            BuildObject(children[i], &o.transform(), ctx, pending, made, depth + 1);
        }
    }
    return o;
}

void ContentReader::BuildComponent(const Json& entry, SceneObject& o, FileContext& ctx,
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
        // Set before AddComponent, so the component already has its final enabled state when it
        // joins the object.
        behaviour->SetEnabled(enabled);
    }
    Component& added = o.AddComponent(std::move(component));
    ctx.DeclareLocal(entry, added);
    if (entry.contains("fields")) {
        ReadScope at(ctx, "fields");
        // Reading the fields waits because a {"ref": id} may name an object that is not built yet.
        // The entry keeps the address of the JSON fields, not a copy, together with the current
        // pointer for error messages.
        pending.push_back({Ref<Component>(&added), &type, &entry["fields"], ctx.SavePointer()});
    }
}

// Copies the template's tree under `parent`, then applies the entry's settings to the root of the
// copy. Just that root is declared under the entry's id, not the objects below it. Placement is
// merged field by field: a "rect" holding nothing but "sizeDelta" leaves the anchors as the
// template has them.
SceneObject& ContentReader::BuildInstance(const Json& entry, Transform* parent, FileContext& ctx,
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
    SceneObject& o = store_.copier().Copy(source->root(), parent);
    if (!parent) {
        made.emplace_back(&o);
    }
    ctx.DeclareLocal(entry, o);
    ReadObjectSettings(entry, o, ctx);
    return o;
}

// Destroys the roots newest first. The Ref is asked again for each one, because destroying one
// object may already have taken another with it, and clearing the list leaves nothing to destroy
// twice.
void ContentReader::DestroyMade(std::vector<Ref<SceneObject>>& made) {
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
        if (SceneObject* o = it->Get()) {
            Object::DestroyImmediate(o);
        }
    }
    made.clear();
}

}  // namespace canopy
