#pragma once

#include <limits>

#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/math/vector3.h"
#include "quorvel_tools/core/extensions/component_x.h"

namespace QuorvelTools::Core::Extensions {

/// Layers, components and searches on scene objects.
class GameObjectX {
public:
    GameObjectX() = delete;

    /// Sets the object's layer; with recursively, every descendant's too, depth first in child
    /// order.
    static void SetLayer(canopy::SceneObject& gameObject, int layer, bool recursively);

    /// The object's first T, or a newly added one when it has none.
    template <class T>
    static T& GetOrAddComponent(canopy::SceneObject& gameObject) {
        if (T* existing = gameObject.GetComponent<T>()) {
            return *existing;
        }
        return gameObject.AddComponent<T>();
    }

    /// Adds a new T, then copies componentToCopy's values into it (ComponentX::CopyFieldsOf: only
    /// when componentToCopy is exactly a T). Returns the new component.
    template <class T>
    static T& CopyComponent(canopy::SceneObject& gameObject, const T& componentToCopy) {
        T& added = gameObject.AddComponent<T>();
        ComponentX::CopyFieldsOf(added, componentToCopy);
        return added;
    }

    /// Among the T components on active objects of the loaded scenes, the one whose transform is
    /// closest to center; the first found on equal distances; nullptr when there is none.
    template <class T>
    [[nodiscard]] static T* FindClosestObjectsOfType(canopy::Vector3 center) {
        T* closest = nullptr;
        float best = std::numeric_limits<float>::infinity();
        for (T* candidate : canopy::FindObjectsByType<T>()) {
            const float d = (candidate->transform().position() - center).sqrMagnitude();
            if (!closest || d < best) {
                closest = candidate;
                best = d;
            }
        }
        return closest;
    }
};

}  // namespace QuorvelTools::Core::Extensions
