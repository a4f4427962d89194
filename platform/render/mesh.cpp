/*
 * Finds blend shapes by name, derives a mesh's bounding sphere and version, and mixes weighted
 * blend shapes into buffers the caller supplies. The arrays are public and nothing watches them,
 * so code that edits them must call MarkChanged before the bounds or version are relied on; Blend
 * reads the arrays directly and needs no such call. Array lengths may disagree, and the loops stop
 * at the shorter one.
 */
#include "platform/render/mesh.h"

#include <algorithm>
#include <cmath>

namespace canopy {

int Mesh::GetBlendShapeIndex(std::string_view name) const {
    for (std::size_t i = 0; i < blendShapes.size(); ++i) {
        if (blendShapes[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void Mesh::MarkChanged() {
    ++version_;
    if (vertices.empty()) {
        boundsCenter_ = {};
        boundsRadius_ = 0.0f;
        return;
    }
    Vector3 lo = vertices[0];
    Vector3 hi = vertices[0];
    auto grow = [&](Vector3 p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    };
    for (const Vector3& v : vertices) {
        grow(v);
    }
    // Each shape is taken alone at full weight; its smaller weights lie on the line between that
    // point and the vertex.
    for (const BlendShape& shape : blendShapes) {
        for (std::size_t i = 0; i < shape.deltaVertices.size() && i < vertices.size(); ++i) {
            grow(vertices[i] + shape.deltaVertices[i]);
        }
    }
    // The radius is measured from this centre, hence the second pass: points at x 0 and 4 give
    // centre 2 and radius 2.
    boundsCenter_ = (lo + hi) * 0.5f;
    float r2 = 0.0f;
    for (const Vector3& v : vertices) {
        r2 = std::max(r2, (v - boundsCenter_).sqrMagnitude());
    }
    for (const BlendShape& shape : blendShapes) {
        for (std::size_t i = 0; i < shape.deltaVertices.size() && i < vertices.size(); ++i) {
            r2 = std::max(r2, (vertices[i] + shape.deltaVertices[i] - boundsCenter_).sqrMagnitude());
        }
    }
    boundsRadius_ = std::sqrt(r2);
}

void Mesh::Blend(std::span<const float> weights, std::span<Vector3> outVertices,
                 std::span<Vector3> outNormals) const {
    const std::size_t n = std::min({vertices.size(), outVertices.size(), outNormals.size()});
    for (std::size_t i = 0; i < n; ++i) {
        outVertices[i] = vertices[i];
        outNormals[i] = i < normals.size() ? normals[i] : Vector3::up();
    }
    for (std::size_t s = 0; s < blendShapes.size() && s < weights.size(); ++s) {
        // A weight of 50 adds half of each offset; 130 counts as 100 and negative weights as 0.
        const float w = std::clamp(weights[s], 0.0f, 100.0f) / 100.0f;
        if (w <= 0.0f) {
            continue;
        }
        const BlendShape& shape = blendShapes[s];
        const std::size_t dv = std::min(n, shape.deltaVertices.size());
        for (std::size_t i = 0; i < dv; ++i) {
            outVertices[i] += shape.deltaVertices[i] * w;
        }
        const std::size_t dn = std::min(n, shape.deltaNormals.size());
        for (std::size_t i = 0; i < dn; ++i) {
            outNormals[i] += shape.deltaNormals[i] * w;
        }
    }
    // Mixed normals are no longer unit length; the shader normalises, but keep them sane here too.
    for (std::size_t i = 0; i < n; ++i) {
        const float m = outNormals[i].magnitude();
        // Opposing offsets can cancel a normal out, and a length near 0 must not be divided by.
        if (m > 1e-6f) {
            outNormals[i] = outNormals[i] / m;
        }
    }
}

}  // namespace canopy
