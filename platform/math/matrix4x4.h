/*
 * Declares a 4x4 float transform with builders for placement and projection matrices, an inverse,
 * a transpose and products with points, directions and four-component vectors. Get and Set hide
 * the index arithmetic, but GetPosition reads the array directly. A change of layout would
 * therefore have to touch both, and the default value as well.
 */
#pragma once

#include <array>

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/math/vector4.h"

namespace canopy {

// Column-major 4x4 matrix; m[column * 4 + row].
struct Matrix4x4 {
    // Defaults to the identity: indices 0, 5, 10 and 15 are the places where row equals column.
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4x4 identity() { return {}; }
    static Matrix4x4 TRS(Vector3 translation, Quaternion rotation, Vector3 scale);
    static Matrix4x4 Translate(Vector3 t) { return TRS(t, Quaternion::identity(), Vector3::one()); }
    static Matrix4x4 Perspective(float fovDeg, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

    [[nodiscard]] float Get(int row, int column) const { return m[column * 4 + row]; }
    void Set(int row, int column, float v) { m[column * 4 + row] = v; }
    [[nodiscard]] Matrix4x4 inverse() const;
    [[nodiscard]] Matrix4x4 transpose() const;

    [[nodiscard]] Vector3 MultiplyPoint(Vector3 p) const;  // with the projective divide
    [[nodiscard]] Vector3 MultiplyPoint3x4(Vector3 p) const;
    [[nodiscard]] Vector3 MultiplyVector(Vector3 v) const;
    // Column 3 starts at index 3 * 4 = 12, so the translation is m[12] to m[14].
    [[nodiscard]] Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector4 operator*(Vector4 v) const;
    friend bool operator==(const Matrix4x4&, const Matrix4x4&) = default;
};

}  // namespace canopy
