#pragma once
// Our vectors, rotations, shapes and placements in Bullet's terms, and back.

#include <btBulletDynamicsCommon.h>

#include <memory>

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/physics/collider.h"
#include "platform/physics/ray_shape.h"

namespace canopy {
class Transform;
}  // namespace canopy

namespace canopy::detail {

// Unity-style default surface: friction 0.6 combined by average. Bullet multiplies the two
// frictions of a contact, so each surface carries the square root.
inline constexpr float kFriction = 0.7745967f;

inline btVector3 Bt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline Vector3 Vec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion Bt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion Quat(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

[[nodiscard]] std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& d);
[[nodiscard]] bool SameShape(const ColliderShape& a, const ColliderShape& b);
[[nodiscard]] bool IsIdentity(const btTransform& t);
[[nodiscard]] ShapePose ShapePoseOf(const btTransform& t);
// The collider's shape at its transform's scale, which `scale` receives.
[[nodiscard]] ColliderShape DimsFor(const Collider& c, Vector3& scale);
// Where a shape of `dims` lies in the world, on transform `t`.
[[nodiscard]] btTransform PoseOf(const Transform& t, const ColliderShape& dims);

}  // namespace canopy::detail
