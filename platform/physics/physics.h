#pragma once
// Physics: the static facade of the current engine's physics world: gravity, the layer collision
// matrix and ray casts.

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/core/layers.h"
#include "platform/math/ray.h"
#include "platform/math/vector3.h"
#include "platform/physics/raycast_hit.h"

namespace canopy {

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    [[nodiscard]] static Vector3 gravity();
    static void SetGravity(Vector3 value);

    // The collision matrix: layers that ignore each other neither collide nor trigger.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    [[nodiscard]] static bool GetIgnoreLayerCollision(int layer1, int layer2);

    // Whether queries see trigger volumes unless told otherwise (true by default).
    [[nodiscard]] static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);

    // The nearest hit along the ray within maxDistance, against colliders whose layer is in the
    // mask. A ray that ends exactly on a surface hits it; a collider that contains the origin is
    // not hit. Distances are measured in world units along the normalised direction.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float maxDistance = kInfinity,
                        std::uint32_t layerMask = LayerMask::kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                        std::uint32_t layerMask = LayerMask::kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hitInfo, float maxDistance = kInfinity,
                        std::uint32_t layerMask = LayerMask::kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        return Raycast(ray.origin(), ray.direction(), hitInfo, maxDistance, layerMask, triggers);
    }
    // Every hit, nearest first.
    [[nodiscard]] static std::vector<RaycastHit> RaycastAll(
        Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
        std::uint32_t layerMask = LayerMask::kDefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

}  // namespace canopy
