/*
 * Turns a box's local size into the scaled shape description used by physics, and registers the
 * size as a property.
 */
#include "platform/physics/box_collider.h"
#include "platform/content/type_registry.h"

#include <cmath>

namespace canopy {

void BoxCollider::SetSize(Vector3 value) {
    // An unchanged size returns early and so skips ShapeChanged.
    if (size_ == value) {
        return;
    }
    size_ = value;
    ShapeChanged();
}

ColliderShape BoxCollider::Shape(Vector3 scale) const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = Vector3::Scale(center(), scale);
    const Vector3 full = Vector3::Scale(size_, scale);
    // A mirrored scale must not give negative extents: size 2 at scale -3 gives 3.
    s.halfExtents = {std::fabs(full.x) * 0.5f, std::fabs(full.y) * 0.5f, std::fabs(full.z) * 0.5f};
    return s;
}

CANOPY_REGISTER_TYPE_WITH(BoxCollider, "BoxCollider", [](TypeBuilder<BoxCollider>& type) {
    type.Base<Collider>();
    type.Property("size", &BoxCollider::size, &BoxCollider::SetSize);
});

}  // namespace canopy
