/*
 * Picks the mesh a scene object draws: one handed in by code comes first, otherwise the shared
 * mesh for the shape, looked up when mesh() first needs it and then remembered. SetShape drops the
 * remembered pointer, so shape changes have to go through it.
 */
#include "platform/render/mesh_filter.h"

#include "platform/content/type_registry.h"
#include "platform/render/primitive_mesh.h"

namespace canopy {

void MeshFilter::SetShape(const PrimitiveShape& shape) {
    shape_ = shape;
    shared_ = nullptr;
}

const Mesh& MeshFilter::mesh() const {
    if (mesh_) {
        return *mesh_;
    }
    if (!shared_) {
        shared_ = &PrimitiveMesh::Shared(shape_);
    }
    return *shared_;
}

CANOPY_REGISTER_ENUM(PrimitiveType, {"Box", PrimitiveType::Box}, {"Sphere", PrimitiveType::Sphere},
                     {"Cylinder", PrimitiveType::Cylinder}, {"Capsule", PrimitiveType::Capsule},
                     {"Cone", PrimitiveType::Cone}, {"Plane", PrimitiveType::Plane},
                     {"Canopy", PrimitiveType::Canopy});

CANOPY_REGISTER_TYPE(MeshFilter, "MeshFilter") {
    auto field = [&type](const char* name, auto member) {
        type.Property(
            name, [member](const MeshFilter& f) { return f.shape_.*member; },
            [member](MeshFilter& f, auto v) {
                // The member is changed on a copy and handed to SetShape; writing straight into
                // f.shape_ would leave the old shape's mesh in shared_.
                PrimitiveShape s = f.shape_;
                s.*member = v;
                f.SetShape(s);
            });
    };
    field("shape", &PrimitiveShape::type);
    field("size", &PrimitiveShape::size);
    field("segments", &PrimitiveShape::segments);
    field("rings", &PrimitiveShape::rings);
}

}  // namespace canopy
