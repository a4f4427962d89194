#pragma once
// WorldBounds: an axis-aligned box in world space, and the boxes of what the camera must keep out
// of and keep in view: a mesh renderer's mesh (with every blend shape at full weight, so that any
// pose fits) and a collider's shape, each under its object's current transform.

#include <algorithm>

#include "platform/math/vector3.h"

namespace canopy {
class Collider;
struct Matrix4x4;
class MeshRenderer;
}  // namespace canopy

struct WorldBounds {
    canopy::Vector3 min{};
    canopy::Vector3 max{};
    bool valid = false;  // false: empty, nothing encapsulated yet

    void Encapsulate(canopy::Vector3 point) {
        if (!valid) {
            min = max = point;
            valid = true;
            return;
        }
        min = {std::min(min.x, point.x), std::min(min.y, point.y), std::min(min.z, point.z)};
        max = {std::max(max.x, point.x), std::max(max.y, point.y), std::max(max.z, point.z)};
    }
    void Encapsulate(const WorldBounds& other);
    // In the header, as the camera's searches ask it of many boxes many times a frame.
    [[nodiscard]] bool Contains(canopy::Vector3 point) const {
        return valid && point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y &&
               point.z >= min.z && point.z <= max.z;
    }
    // Whether the segment from a to b passes through the box (slabs, one axis at a time).
    [[nodiscard]] bool SegmentHits(canopy::Vector3 a, canopy::Vector3 b) const;
    // Where the segment from a to b first enters the box, as a share of its length (0 when a is
    // inside); more than 1 when it never does.
    [[nodiscard]] float SegmentEntry(canopy::Vector3 a, canopy::Vector3 b) const;
    [[nodiscard]] WorldBounds Expanded(float margin) const;
    [[nodiscard]] canopy::Vector3 size() const { return max - min; }
    // The box of this one's eight corners under `matrix`.
    [[nodiscard]] WorldBounds Transformed(const canopy::Matrix4x4& matrix) const;
};

// Whether the renderer draws a mesh at all; `out` is its box when it does.
bool RendererBounds(canopy::MeshRenderer& renderer, WorldBounds& out);
// The same box in the mesh's own space: a walk over every vertex, worth keeping for a mesh that
// stays while its object moves.
bool MeshBounds(canopy::MeshRenderer& renderer, WorldBounds& local);
bool ColliderBounds(const canopy::Collider& collider, WorldBounds& out);
