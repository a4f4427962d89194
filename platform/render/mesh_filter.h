#pragma once
// MeshFilter: which mesh a scene object draws. Content describes a primitive shape; code may hand
// a mesh of its own instead (kept alive by the caller).
//
//   {"type": "MeshFilter", "fields": {"shape": "Capsule", "size": [0.7, 1.8, 0.7], "segments": 16}}

#include "platform/content/serializable.h"
#include "platform/core/component.h"
#include "platform/render/mesh.h"
#include "platform/render/primitive_shape.h"

namespace canopy {

class MeshFilter : public Component {
    CANOPY_SERIALIZABLE(MeshFilter);

public:
    [[nodiscard]] const PrimitiveShape& shape() const { return shape_; }
    void SetShape(const PrimitiveShape& shape);
    // The mesh drawn: the given one, else the shared mesh of the shape (built on first use).
    [[nodiscard]] const Mesh& mesh() const;
    // A mesh owned elsewhere; nullptr goes back to the shape.
    void SetMesh(const Mesh* mesh) { mesh_ = mesh; }

private:
    PrimitiveShape shape_;
    const Mesh* mesh_ = nullptr;
    mutable const Mesh* shared_ = nullptr;  // the shape's shared mesh, looked up once
};

}  // namespace canopy
