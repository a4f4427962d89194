#include "game/world_bounds.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/core/transform.h"
#include "platform/math/matrix4x4.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"

using canopy::Vector3;

void WorldBounds::Encapsulate(const WorldBounds& other) {
    if (other.valid) {
        Encapsulate(other.min);
        Encapsulate(other.max);
    }
}

WorldBounds WorldBounds::Expanded(float margin) const {
    if (!valid) {
        return *this;
    }
    const Vector3 m{margin, margin, margin};
    return {min - m, max + m, true};
}

bool WorldBounds::SegmentHits(Vector3 a, Vector3 b) const {
    return SegmentEntry(a, b) <= 1.0f;
}

float WorldBounds::SegmentEntry(Vector3 a, Vector3 b) const {
    constexpr float kMiss = 2.0f;
    if (!valid) {
        return kMiss;
    }
    float enter = 0.0f;
    float leave = 1.0f;
    const float from[3] = {a.x, a.y, a.z};
    const float delta[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
    const float lo[3] = {min.x, min.y, min.z};
    const float hi[3] = {max.x, max.y, max.z};
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(delta[i]) < 1e-9f) {
            if (from[i] < lo[i] || from[i] > hi[i]) {
                return kMiss;
            }
            continue;
        }
        float t0 = (lo[i] - from[i]) / delta[i];
        float t1 = (hi[i] - from[i]) / delta[i];
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) {
            return kMiss;
        }
    }
    return enter;
}

WorldBounds WorldBounds::Transformed(const canopy::Matrix4x4& matrix) const {
    WorldBounds out;
    if (!valid) {
        return out;
    }
    // A corner's coordinate is MultiplyPoint3x4's sum, ((a + b) + c) + d, each term a matrix
    // entry times the box's low or high end on one axis. Rounded addition never decreases as an
    // operand grows, so the least corner takes the least of each term and the greatest the
    // greatest: the same values as the eight corners give, found without them. Only the sign of
    // a zero and what is not finite could tell the two apart: then the corners are walked.
    const auto& m = matrix.m;
    float lo[3];
    float hi[3];
    unsigned plain = 1;
    for (int row = 0; row < 3; ++row) {
        const float ax = m[row] * min.x;
        const float bx = m[row] * max.x;
        const float ay = m[4 + row] * min.y;
        const float by = m[4 + row] * max.y;
        const float az = m[8 + row] * min.z;
        const float bz = m[8 + row] * max.z;
        lo[row] = std::min(ax, bx) + std::min(ay, by) + std::min(az, bz) + m[12 + row];
        hi[row] = std::max(ax, bx) + std::max(ay, by) + std::max(az, bz) + m[12 + row];
        // Not finite when any term is not: std::min and std::max would pass over one that is not
        // a number.
        // Each test written as |x| <= the largest float (false for what is not finite), and all of
        // them and-ed without a branch apiece: the runner's parts take this path every frame.
        const float every = ax + bx + ay + by + az + bz + m[12 + row];
        constexpr float kMost = std::numeric_limits<float>::max();
        const auto bit = [](bool b) { return static_cast<unsigned>(b); };
        plain &= bit(std::fabs(every) <= kMost) & bit(std::fabs(lo[row]) <= kMost) &
                 bit(std::fabs(hi[row]) <= kMost) & bit(lo[row] != 0.0f) & bit(hi[row] != 0.0f);
    }
    if (plain) {
        return {{lo[0], lo[1], lo[2]}, {hi[0], hi[1], hi[2]}, true};
    }
    for (int i = 0; i < 8; ++i) {
        out.Encapsulate(matrix.MultiplyPoint3x4(
            {(i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z}));
    }
    return out;
}

bool RendererBounds(canopy::MeshRenderer& renderer, WorldBounds& out) {
    WorldBounds local;
    if (!MeshBounds(renderer, local)) {
        return false;
    }
    out = local.Transformed(renderer.transform().localToWorldMatrix());
    return true;
}

bool MeshBounds(canopy::MeshRenderer& renderer, WorldBounds& local) {
    const canopy::MeshFilter* filter = renderer.filter();
    if (!filter) {
        return false;
    }
    const canopy::Mesh& mesh = filter->mesh();
    local = {};
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        local.Encapsulate(mesh.vertices[i]);
        for (const canopy::BlendShape& shape : mesh.blendShapes) {
            if (i < shape.deltaVertices.size()) {
                local.Encapsulate(mesh.vertices[i] + shape.deltaVertices[i]);
            }
        }
    }
    return local.valid;
}

bool ColliderBounds(const canopy::Collider& collider, WorldBounds& out) {
    const canopy::Transform& t = collider.transform();
    const canopy::ColliderShape shape = collider.Shape(t.lossyScale());
    Vector3 half = shape.halfExtents;
    if (shape.kind == canopy::ColliderShape::Kind::Sphere) {
        half = {shape.radius, shape.radius, shape.radius};
    } else if (shape.kind == canopy::ColliderShape::Kind::Capsule) {
        half = {shape.radius, shape.radius, shape.radius};
        (shape.axis == 0 ? half.x : shape.axis == 1 ? half.y : half.z) += shape.halfSegment;
    }
    // The shape is measured in world units already: place it by position and rotation alone.
    const WorldBounds local{shape.center - half, shape.center + half, true};
    out = local.Transformed(canopy::Matrix4x4::TRS(t.position(), t.rotation(), Vector3::one()));
    return true;
}
