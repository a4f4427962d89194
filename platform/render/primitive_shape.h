#pragma once
// PrimitiveShape: the description of a mesh built from content, by kind, size and tessellation.
// Every kind is centred on the local origin and fills the box `size` (x width, y height, z depth):
//   Box       a box of that size; `segments` subdivides each face edge (1 unless asked: a face
//             has one normal and its fog is exact per pixel, so subdividing adds triangles and
//             nothing visible)
//   Sphere    an ellipsoid touching the box; `segments` around, `rings` from pole to pole
//   Cylinder  upright, capped; diameter x (and z), height y
//   Capsule   upright, diameter x (and z), total height y (at least the diameter)
//   Cone      base down, apex up; diameter x (and z), height y
//   Plane     flat on x-z facing +y, size x by z; `segments` squares along each side (1 unless asked)
//   Canopy    an umbrella canopy, open at rest (a ribbed dome of diameter x and depth y, apex at
//             the origin), with the blend shapes "broken" (blown inside out) and "closed"
//             (folded along the shaft)

#include <compare>

#include "platform/math/vector3.h"

namespace canopy {

enum class PrimitiveType { Box, Sphere, Cylinder, Capsule, Cone, Plane, Canopy };

struct PrimitiveShape {
    static constexpr int kMaxSegments = 128;
    static constexpr int kKindDefault = 0;  // `segments` left to the kind: 1 if flat, 24 if round

    PrimitiveType type = PrimitiveType::Box;
    Vector3 size{1.0f, 1.0f, 1.0f};
    int segments = kKindDefault;  // else clamped to 1..kMaxSegments (3.. around a round shape)
    int rings = 12;               // clamped to 2..kMaxSegments

    friend bool operator==(const PrimitiveShape&, const PrimitiveShape&) = default;
};

}  // namespace canopy
