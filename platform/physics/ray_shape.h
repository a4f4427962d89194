#pragma once
// Exact ray tests against the collider shapes, in world space, so that a ray meets an axis-aligned
// face at exactly the face's distance. Bullet's narrow-phase ray tests stop a few millimetres (or
// ulps) short and miss a ray that ends exactly on a surface; the physics world finds candidates
// with Bullet's broadphase and decides hits here.

#include "platform/math/vector3.h"
#include "platform/physics/collider.h"

namespace canopy::detail {

// A shape placed in the world: its centre and the three unit axes of its rotation.
struct ShapePose {
    Vector3 center;
    Vector3 axes[3];
};

struct ShapeHit {
    float distance;
    Vector3 normal;
};

// `d` is a unit direction. A ray whose origin is inside the shape hits nothing.
bool RayBox(Vector3 o, Vector3 d, const ShapePose& pose, Vector3 halfExtents, ShapeHit& hit);
bool RaySphere(Vector3 o, Vector3 d, Vector3 center, float radius, ShapeHit& hit);
// A capsule of radius r around the segment p–q.
bool RayCapsule(Vector3 o, Vector3 d, Vector3 p, Vector3 q, float r, ShapeHit& hit);
bool RayShape(Vector3 o, Vector3 d, const ShapePose& pose, const ColliderShape& dims, ShapeHit& hit);

}  // namespace canopy::detail
