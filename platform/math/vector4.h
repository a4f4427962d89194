/*
 * Holds four floats, typically a Vector3 with an explicit w, for products with a 4x4 matrix.
 */
#pragma once

#include "platform/math/vector3.h"

namespace canopy {

struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vector4(Vector3 v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
    // Drops w without dividing by it, so a projected point needs its divide first.
    constexpr explicit operator Vector3() const { return {x, y, z}; }
    friend constexpr bool operator==(Vector4, Vector4) = default;
};

}  // namespace canopy
