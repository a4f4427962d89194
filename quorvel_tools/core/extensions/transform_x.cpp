#include "quorvel_tools/core/extensions/transform_x.h"

namespace QuorvelTools::Core::Extensions {

std::vector<canopy::Transform*> TransformX::GetOnlyChildren(const canopy::Transform& container) {
    const auto& children = container.sceneObject().children();
    std::vector<canopy::Transform*> out;
    out.reserve(children.size());
    for (const auto& child : children) {
        out.push_back(&child->transform());
    }
    return out;
}

void TransformX::SafeDestroyChildren(const canopy::Transform& container, bool forceImmediate) {
    // Deferred destruction leaves the child list as it is, so walking it directly is safe.
    for (const auto& child : container.sceneObject().children()) {
        ObjectX::SafeDestroy(child.get(), forceImmediate);
    }
}

}  // namespace QuorvelTools::Core::Extensions
