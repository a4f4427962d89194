#pragma once
// Deep copies of scene-object trees (part of the content module): components copied through the
// type registry, references inside the tree pointing at the copies. The walk keeps no recursion,
// and its scratch lists are reused, so a steady stream of copies allocates only what the copies
// own.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/content/type_registry_fwd.h"
#include "platform/core/ref.h"

namespace canopy {

class Component;
class SceneObject;
class Transform;

class ObjectCopier {
public:
    // A copy of `original` under `parent`; Awake and OnEnable run after the whole copy.
    SceneObject& Copy(const SceneObject& original, Transform* parent);
    // A copy of one component on `destination`, or nullptr (and a warning) for a type that is not
    // registered.
    static Component* CopyComponent(const Component& original, SceneObject& destination);

private:
    SceneObject& CopyObject(const SceneObject& original, Transform* parent);
    SceneObject& CopyOne(const SceneObject& original, Transform* parent);

    struct CopyStep {
        const SceneObject* original;
        Transform* parent;
    };
    std::vector<std::pair<std::uint64_t, Object*>> pairs_;
    std::vector<std::pair<Ref<Component>, const TypeInfo*>> copied_;
    std::vector<CopyStep> copyStack_;
};

}  // namespace canopy
