/*
 * Turns a tree of live objects into nested JSON. Assign must walk the tree first and fill ids_,
 * because a field may refer to an object that is written later. WriteObject then descends the same
 * tree, and the field writers it runs call back into WriteReference, which looks targets up in
 * ids_.
 */
#include "platform/content/tree_writer.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/content/content_store.h"
#include "platform/content/handle_key.h"
#include "platform/core/behaviour.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"

namespace canopy {

void TreeWriter::Assign(const SceneObject& o) {
    const std::int64_t id = next_++;
    // Ids run depth first: a root with one component beyond its transform and one child gets 1,
    // the component 2 and the child 3.
    ids_[HandleKey(o.Handle())] = id;
    // The transform has no entry of its own in a file: the object's id names it.
    ids_[HandleKey(o.transform().Handle())] = id;
    // Slot 0 is skipped here and in WriteObject; the two loops must agree, since looking up an
    // unassigned component there would insert id 0.
    for (std::size_t i = 1; i < o.components().size(); ++i) {
        ids_[HandleKey(o.components()[i]->Handle())] = next_++;
    }
    for (const auto& child : o.children()) {
        Assign(*child);
    }
}

Json TreeWriter::WriteReference(const Object* target, ReferenceKind kind) {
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

Json TreeWriter::WriteFields(const Object& o, const TypeInfo& type) {
    Json fields = Json::object();
    // Bases come first, so a derived field of the same name overwrites the inherited value.
    type.ForEachField([&](const FieldInfo& f) { fields[f.name] = f.write(o, *this); });
    return fields;
}

Json TreeWriter::WriteObject(const SceneObject& o) {
    Json out = Json::object();
    out["id"] = ids_[HandleKey(o.Handle())];
    const TypeInfo* objectType = TypeRegistry::Find<SceneObject>();
    for (const char* key : {"name", "layer", "tag", "active"}) {
        // FindField's result is used directly, so these four keys must stay registered for
        // SceneObject.
        out[key] = objectType->FindField(key)->write(o, *this);
    }
    if (const TypeInfo* placement = TypeRegistry::FindFor(o.transform())) {
        out[o.rectTransform() ? "rect" : "transform"] = WriteFields(o.transform(), *placement);
    }
    Json components = Json::array();
    for (std::size_t i = 1; i < o.components().size(); ++i) {
        const Component& c = *o.components()[i];
        const TypeInfo* type = TypeRegistry::FindFor(c);
        // A component of an unregistered type gets no entry; its id stays taken, which leaves a
        // gap in the numbering.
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

int TreeWriter::DepthOf(const SceneObject& root) {
    std::vector<std::pair<const SceneObject*, int>> stack{{&root, 1}};
    int deepest = 0;
    while (!stack.empty()) {
        // Copied out, because pop_back and emplace_back would invalidate a reference into the
        // stack.
        const auto [o, depth] = stack.back();
        stack.pop_back();
        deepest = std::max(deepest, depth);
        for (const auto& child : o->children()) {
            stack.emplace_back(child.get(), depth + 1);
        }
    }
    return deepest;
}

}  // namespace canopy
