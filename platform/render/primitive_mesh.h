#pragma once
// PrimitiveMesh: builds the meshes of primitive shapes, and shares one mesh per distinct shape so
// that a level of a thousand identical boxes holds one vertex buffer (and the renderer, sorting by
// mesh, binds it once).
//
// Faces wind clockwise seen from outside (the engine's left-handed convention: +z forward).

#include <memory>
#include <vector>

#include "platform/core/engine_module.h"
#include "platform/render/mesh.h"
#include "platform/render/primitive_shape.h"

namespace canopy {

class PrimitiveMesh {
public:
    // Fills `out` (replacing what it held) with the shape's triangles and calls MarkChanged.
    static void Build(const PrimitiveShape& requested, Mesh& out);
    // The shape with a `segments` left to its kind replaced by that kind's count: two shapes that
    // build the same mesh resolve equal.
    [[nodiscard]] static PrimitiveShape Resolved(PrimitiveShape shape);
    // The engine's shared mesh for this shape, built on first use; never changes afterwards.
    [[nodiscard]] static const Mesh& Shared(const PrimitiveShape& shape);
};

// The engine's store of shared primitive meshes.
class PrimitiveMeshCache final : public EngineModule {
public:
    [[nodiscard]] const Mesh& Get(const PrimitiveShape& requested);
    [[nodiscard]] int count() const { return static_cast<int>(entries_.size()); }

private:
    struct Entry {
        PrimitiveShape shape;
        std::unique_ptr<Mesh> mesh;
    };
    std::vector<Entry> entries_;
};

}  // namespace canopy
