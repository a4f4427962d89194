#pragma once
// Mesh: triangles in the object's local space, with per-vertex normals, texture coordinates and
// optional blend shapes (named vertex offsets mixed in by weight, 0..100 as the skinned-mesh
// renderer holds them). Plain data: the GL backend uploads it and compares `version()` with what it
// uploaded last.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace canopy {

struct BlendShape {
    std::string name;
    // One offset per vertex of the mesh, added at full weight (100).
    std::vector<Vector3> deltaVertices;
    std::vector<Vector3> deltaNormals;
};

class Mesh {
public:
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<std::uint32_t> indices;  // three per triangle
    std::vector<BlendShape> blendShapes;

    // -1 for an unknown name.
    [[nodiscard]] int GetBlendShapeIndex(std::string_view name) const;

    // Call after changing the arrays: recomputes the bounds and bumps the version.
    void MarkChanged();
    [[nodiscard]] std::uint32_t version() const { return version_; }
    // A sphere around every vertex at every blend-shape extreme, in local space (for culling).
    [[nodiscard]] Vector3 boundsCenter() const { return boundsCenter_; }
    [[nodiscard]] float boundsRadius() const { return boundsRadius_; }

    // Writes the blended positions and normals into `outVertices`/`outNormals` (sized like
    // `vertices`); weights are per blend shape, 0..100, and missing weights count as 0.
    void Blend(std::span<const float> weights, std::span<Vector3> outVertices,
               std::span<Vector3> outNormals) const;

private:
    std::uint32_t version_ = 0;
    Vector3 boundsCenter_{};
    float boundsRadius_ = 0.0f;
};

}  // namespace canopy
