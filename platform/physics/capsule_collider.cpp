/*
 * Keeps a capsule's radius, height and axis as set, tells the base class when one really changes,
 * and turns them into world units when Shape is called with a scale.
 */
#include "platform/physics/capsule_collider.h"
#include "platform/content/type_registry.h"

#include <algorithm>
#include <cmath>

namespace canopy {

void CapsuleCollider::SetRadius(float value) {
    if (radius_ == value) {
        return;
    }
    radius_ = value;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float value) {
    if (height_ == value) {
        return;
    }
    height_ = value;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int value) {
    // Clamped before the comparison, so 7 on a capsule already at 2 changes nothing. Shape indexes
    // the scale with this value and relies on it being 0 to 2.
    value = std::clamp(value, 0, 2);
    if (direction_ == value) {
        return;
    }
    direction_ = value;
    ShapeChanged();
}

ColliderShape CapsuleCollider::Shape(Vector3 scale) const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = Vector3::Scale(center(), scale);
    s.axis = direction_;
    const float along = std::fabs(scale[direction_]);
    // The radius follows the larger of the two axes across the capsule.
    const float across =
        std::max(std::fabs(scale[(direction_ + 1) % 3]), std::fabs(scale[(direction_ + 2) % 3]));
    s.radius = std::fabs(radius_) * across;
    // Radius 0.5, height 2, axis 1 and scale (1, 3, 2) give a radius of 0.5 * 2 = 1 and a half
    // segment of 2 * 3 * 0.5 - 1 = 2.
    s.halfSegment = std::max(0.0f, std::fabs(height_) * along * 0.5f - s.radius);
    return s;
}

CANOPY_REGISTER_TYPE_WITH(CapsuleCollider, "CapsuleCollider", [](TypeBuilder<CapsuleCollider>& type) {
    type.Base<Collider>();
    type.Property("radius", &CapsuleCollider::radius, &CapsuleCollider::SetRadius);
    type.Property("height", &CapsuleCollider::height, &CapsuleCollider::SetHeight);
    type.Property("direction", &CapsuleCollider::direction, &CapsuleCollider::SetDirection);
});

}  // namespace canopy
