/*
 * Works out where and how strongly to draw a ground disc, and lists the component in the render
 * registry while it is enabled. Place does the ray cast afresh on each call and stores nothing.
 */
#include "platform/render/blob_shadow.h"

#include <algorithm>

#include "platform/content/type_registry.h"
#include "platform/core/layers.h"
#include "platform/core/transform.h"
#include "platform/physics/physics.h"
#include "platform/physics/raycast_hit.h"
#include "platform/render/render_registry.h"

namespace canopy {

bool BlobShadow::Place(Placement& out) const {
    const Vector3 origin = transform().position();
    // The runner's own colliders sit on "Character"; trigger volumes are not ground.
    const std::uint32_t mask = LayerMask::kDefaultRaycastLayers & ~(1u << LayerMask::Character);
    RaycastHit hit;
    // Testing `maxDistance` first also guards the division below against zero.
    if (maxDistance <= 0.0f ||
        !Physics::Raycast(origin, Vector3::down(), hit, maxDistance, mask, QueryTriggerInteraction::Ignore)) {
        return false;
    }
    // With the default fields and ground 6 below, t = 0.5: radius 0.375, opacity 0.225. At the
    // full 12 the opacity is 0 and Place returns false.
    const float t = std::clamp(hit.distance / maxDistance, 0.0f, 1.0f);
    out.point = hit.point + hit.normal * 0.02f;
    out.normal = hit.normal;
    out.radius = radius * (1.0f - 0.5f * t);
    out.opacity = opacity * (1.0f - t);
    return out.opacity > 0.0f;
}

void BlobShadow::OnEnable() {
    RenderRegistry::Add(RenderRegistry::Current().shadows, this);
}

void BlobShadow::OnDisable() {
    if (RenderRegistry* r = RenderRegistry::Find()) {
        RenderRegistry::Remove(r->shadows, this);
    }
}

CANOPY_REGISTER_TYPE(BlobShadow, "BlobShadow") {
    type.Field("radius", &BlobShadow::radius);
    type.Field("opacity", &BlobShadow::opacity);
    type.Field("maxDistance", &BlobShadow::maxDistance);
}

}  // namespace canopy
