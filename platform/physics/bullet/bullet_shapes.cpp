/*
 * Turns collider dimensions into Bullet shapes and transforms, and compares or reads back the
 * results. Scale enters through DimsFor alone; MakeShape and PoseOf use the dimensions as they are
 * given.
 */
#include "platform/physics/bullet/bullet_shapes.h"

#include <algorithm>

#include "platform/core/transform.h"

namespace canopy::detail {

std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& d) {
    std::unique_ptr<btCollisionShape> shape;
    switch (d.kind) {
        case ColliderShape::Kind::Box:
            // The floor keeps each side above zero: half extents (1, 0, 1) become (1, 0.0001, 1).
            shape =
                std::make_unique<btBoxShape>(Bt(Vector3::Max(d.halfExtents, Vector3{1e-4f, 1e-4f, 1e-4f})));
            break;
        case ColliderShape::Kind::Sphere:
            shape = std::make_unique<btSphereShape>(std::max(d.radius, 1e-4f));
            break;
        case ColliderShape::Kind::Capsule: {
            const float r = std::max(d.radius, 1e-4f);
            // Bullet's capsule height is the distance between the cap centres: radius 0.5 and
            // halfSegment 0.5 give a height of 1 and a full length of 2.
            const float h = 2.0f * d.halfSegment;
            if (d.axis == 0) {
                shape = std::make_unique<btCapsuleShapeX>(r, h);
            } else if (d.axis == 2) {
                shape = std::make_unique<btCapsuleShapeZ>(r, h);
            } else {
                shape = std::make_unique<btCapsuleShape>(r, h);
            }
            break;
        }
    }
    return shape;
}

// The test is exact, without tolerance. w needs no check: with x, y and z at zero, a unit
// quaternion has w = 1 or -1, which are the same rotation.
bool IsIdentity(const btTransform& t) {
    const btQuaternion q = t.getRotation();
    return t.getOrigin().length2() == 0.0f && q.x() == 0.0f && q.y() == 0.0f && q.z() == 0.0f;
}

ShapePose ShapePoseOf(const btTransform& t) {
    const btMatrix3x3& basis = t.getBasis();
    ShapePose pose{Vec(t.getOrigin()), {}};
    for (int i = 0; i < 3; ++i) {
        pose.axes[i] = {basis[0][i], basis[1][i], basis[2][i]};  // column i: the shape's axis i
    }
    return pose;
}

bool SameShape(const ColliderShape& a, const ColliderShape& b) {
    return a.kind == b.kind && a.center == b.center && a.halfExtents == b.halfExtents &&
           a.radius == b.radius && a.halfSegment == b.halfSegment && a.axis == b.axis;
}

ColliderShape DimsFor(const Collider& c, Vector3& scale) {
    scale = c.transform().lossyScale();
    return c.Shape(scale);
}

btTransform PoseOf(const Transform& t, const ColliderShape& dims) {
    // The centre is rotated but not scaled here: (1, 0, 0) under a quarter turn about z is added
    // as (0, 1, 0).
    const Quaternion r = t.rotation();
    return btTransform(Bt(r), Bt(t.position() + r * dims.center));
}

}  // namespace canopy::detail
