#pragma once

#include <vector>

#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "quorvel_tools/core/extensions/object_x.h"

namespace QuorvelTools::Core::Extensions {

/// The direct children of a transform, and their safe destruction.
class TransformX {
public:
    TransformX() = delete;

    /// The direct children in child order (grandchildren are not included).
    [[nodiscard]] static std::vector<canopy::Transform*> GetOnlyChildren(const canopy::Transform& container);
    /// The direct children that carry a component of type T, in child order.
    template <class T>
    [[nodiscard]] static std::vector<canopy::Transform*> GetOnlyChildrenOfType(
        const canopy::Transform& container) {
        std::vector<canopy::Transform*> out;
        for (const auto& child : container.sceneObject().children()) {
            if (child->GetComponent<T>()) {
                out.push_back(&child->transform());
            }
        }
        return out;
    }

    /// SafeDestroy of the scene object of each direct child: they go at the end of the frame.
    static void SafeDestroyChildren(const canopy::Transform& container, bool forceImmediate = false);
    /// SafeDestroy of the scene object of each direct child that carries a component of type T.
    template <class T>
    static void SafeDestroyChildrenOfType(const canopy::Transform& container, bool forceImmediate = false) {
        for (const auto& child : container.sceneObject().children()) {
            if (child->GetComponent<T>()) {
                ObjectX::SafeDestroy(child.get(), forceImmediate);
            }
        }
    }
};

}  // namespace QuorvelTools::Core::Extensions
