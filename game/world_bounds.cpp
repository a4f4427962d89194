#include "game/world_bounds.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/transform.h"
#include "platform/math/matrix4x4.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"

using canopy::Vector3;

void WorldBounds::Encapsulate(Vector3 p) {
    if (!valid) {
        min = max = p;
        valid = true;
        return;
    }
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

void WorldBounds::Encapsulate(const WorldBounds& other) {
    if (other.valid) {
        Encapsulate(other.min);
        Encapsulate(other.max);
    }
}

bool WorldBounds::Contains(Vector3 p) const {
    return valid && p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z &&
           p.z <= max.z;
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
    // Each corner as MultiplyPoint3x4 gives it, summed in its order, with the products that the
    // eight corners share taken once: column c times the box's low and high end on that axis.
    const auto& m = matrix.m;
    const float ends[3][2] = {{min.x, max.x}, {min.y, max.y}, {min.z, max.z}};
    float product[3][3][2];  // [output axis][input axis][low, high]
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            product[row][col][0] = m[col * 4 + row] * ends[col][0];
            product[row][col][1] = m[col * 4 + row] * ends[col][1];
        }
    }
    for (int i = 0; i < 8; ++i) {
        const int ex = i & 1;
        const int ey = (i >> 1) & 1;
        const int ez = (i >> 2) & 1;
        float corner[3];
        for (int row = 0; row < 3; ++row) {
            corner[row] = product[row][0][ex] + product[row][1][ey] + product[row][2][ez] + m[12 + row];
        }
        out.Encapsulate(Vector3{corner[0], corner[1], corner[2]});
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
