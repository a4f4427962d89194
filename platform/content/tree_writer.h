#pragma once
// Writes live objects in the content file formats (part of the content module): ids for the
// objects of the tree being written, paths for loaded files.

#include <cstdint>
#include <map>

#include "platform/content/type_registry.h"

namespace canopy {

class ContentStore;
class SceneObject;

class TreeWriter final : public WriteContext {
public:
    explicit TreeWriter(ContentStore& store) : store_(store) {}

    // Gives ids to the objects and components of the tree, before anything is written.
    void Assign(const SceneObject& o);
    Json WriteReference(const Object* target, ReferenceKind kind) override;
    Json WriteFields(const Object& o, const TypeInfo& type);
    Json WriteObject(const SceneObject& o);

    // Levels of objects in the tree under `root` (1 for a lone object), walked without recursion.
    [[nodiscard]] static int DepthOf(const SceneObject& root);

private:
    ContentStore& store_;
    std::map<std::uint64_t, std::int64_t> ids_;
    std::int64_t next_ = 1;
};

}  // namespace canopy
