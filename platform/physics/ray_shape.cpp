/*
 * Solves each ray–shape intersection directly and writes the nearest entry distance with the
 * outward normal there. RayShape picks the test by shape kind, and the capsule borrows the sphere
 * test for its round ends. `hit` is written only when a test returns true, and no maximum distance
 * is applied, so range checks are left to the caller.
 */
#include "platform/physics/ray_shape.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/physics/physics.h"

namespace canopy::detail {

bool RayBox(Vector3 o, Vector3 d, const ShapePose& pose, Vector3 h, ShapeHit& hit) {
    const Vector3 c = pose.center;
    float tNear = -Physics::kInfinity;
    float tFar = Physics::kInfinity;
    Vector3 nearNormal{};
    for (int i = 0; i < 3; ++i) {
        const Vector3 axis = pose.axes[i];
        const float s = Vector3::Dot(c, axis);
        const float po = Vector3::Dot(o, axis);
        const float pd = Vector3::Dot(d, axis);
        const float lo = s - h[i];
        const float hi = s + h[i];
        // A ray parallel to these two faces is between them for its whole length or misses.
        // Dividing here would give NaN for an origin exactly on a face.
        if (pd == 0.0f) {
            if (po < lo || po > hi) {
                return false;
            }
            continue;
        }
        float t1 = (lo - po) / pd;
        float t2 = (hi - po) / pd;
        Vector3 n = -axis;  // entering through the low face
        // For a slab from -1 to 1, an origin at 3 and direction -1, t1 = 4 and t2 = 2; the swap
        // makes 2 the entry, through the high face.
        if (t1 > t2) {
            std::swap(t1, t2);
            n = axis;
        }
        if (t1 > tNear) {
            tNear = t1;
            nearNormal = n;
        }
        tFar = std::min(tFar, t2);
        // The ray is in the box only while inside all three slabs, so the latest entry must not
        // come after the earliest exit.
        if (tNear > tFar) {
            return false;
        }
    }
    if (tNear < 0.0f) {
        return false;  // behind the origin, or the origin is inside
    }
    hit = {tNear, nearNormal};
    return true;
}

bool RaySphere(Vector3 o, Vector3 d, Vector3 c, float r, ShapeHit& hit) {
    const Vector3 oc = o - c;
    // With `d` of unit length the quadratic is t² + 2bt + cc = 0, hence no division and no factor
    // of 4.
    const float b = Vector3::Dot(oc, d);
    const float cc = Vector3::Dot(oc, oc) - r * r;
    if (cc < 0.0f) {
        return false;  // inside
    }
    const float disc = b * b - cc;
    if (disc < 0.0f) {
        return false;
    }
    const float t = -b - std::sqrt(disc);
    if (t < 0.0f) {
        return false;
    }
    hit = {t, (o + d * t - c).normalized()};
    return true;
}

bool RayCapsule(Vector3 o, Vector3 d, Vector3 p, Vector3 q, float r, ShapeHit& hit) {
    const Vector3 ab = q - p;
    const Vector3 ao = o - p;
    const float abab = Vector3::Dot(ab, ab);
    // Origin inside: no hit, as for the other shapes.
    {
        const float u = abab > 0.0f ? std::clamp(Vector3::Dot(ao, ab) / abab, 0.0f, 1.0f) : 0.0f;
        if ((o - (p + ab * u)).sqrMagnitude() < r * r) {
            return false;
        }
    }
    bool found = false;
    ShapeHit best{Physics::kInfinity, {}};
    if (abab > 0.0f) {
        const float abd = Vector3::Dot(ab, d);
        const float abao = Vector3::Dot(ab, ao);
        const float a = abab - abd * abd;
        const float b = abab * Vector3::Dot(ao, d) - abao * abd;
        const float c = abab * Vector3::Dot(ao, ao) - abao * abao - r * r * abab;
        // `a` nears zero when the ray runs along the capsule's axis; only the end spheres can be
        // hit then.
        if (a > 1e-12f) {
            const float disc = b * b - a * c;
            if (disc >= 0.0f) {
                const float t = (-b - std::sqrt(disc)) / a;
                const float y = abao + t * abd;
                // y / abab is the position along the segment; outside 0 to 1 the infinite cylinder
                // was hit beyond the capsule's side.
                if (t >= 0.0f && y >= 0.0f && y <= abab) {
                    const Vector3 onAxis = p + ab * (y / abab);
                    best = {t, (o + d * t - onAxis).normalized()};
                    found = true;
                }
            }
        }
    }
    for (const Vector3& end : {p, q}) {
        ShapeHit s{};
        if (RaySphere(o, d, end, r, s) && s.distance < best.distance) {
            best = s;
            found = true;
        }
    }
    if (found) {
        hit = best;
    }
    return found;
}

bool RayShape(Vector3 o, Vector3 d, const ShapePose& pose, const ColliderShape& dims, ShapeHit& hit) {
    const Vector3 c = pose.center;
    switch (dims.kind) {
        case ColliderShape::Kind::Box:
            return RayBox(o, d, pose, dims.halfExtents, hit);
        case ColliderShape::Kind::Sphere:
            return RaySphere(o, d, c, dims.radius, hit);
        case ColliderShape::Kind::Capsule: {
            const Vector3 axis = pose.axes[dims.axis] * dims.halfSegment;
            return RayCapsule(o, d, c - axis, c + axis, dims.radius, hit);
        }
    }
    return false;
}

}  // namespace canopy::detail
