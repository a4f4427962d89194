/*
 * Builds, combines and applies 4x4 matrices held column after column, so row r of column c is m[c
 * * 4 + r]. Projections, inverse, transpose and matrix products go through glm by raw copy, while
 * TRS and the vector products index m directly, so both depend on that layout. Vectors are
 * columns: in a * b, b acts first.
 */
#include "platform/math/matrix4x4.h"

#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include "platform/math/mathf.h"

namespace canopy {
namespace {

glm::mat4 ToGlm(const Matrix4x4& a) {
    glm::mat4 r;
    std::memcpy(&r[0][0], a.m.data(), sizeof(float) * 16);
    return r;
}

Matrix4x4 FromGlm(const glm::mat4& a) {
    Matrix4x4 r;
    std::memcpy(r.m.data(), &a[0][0], sizeof(float) * 16);
    return r;
}

}  // namespace

Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
    // w goes first in this constructor, and q must have unit length, since mat3_cast does not
    // normalise it.
    const glm::mat3 rot = glm::mat3_cast(glm::quat(q.w, q.x, q.y, q.z));
    Matrix4x4 r;
    for (int c = 0; c < 3; ++c) {
        const float sc = s[c];
        for (int row = 0; row < 3; ++row) {
            // Scaling whole columns applies scale before rotation: with s.x = 2, no rotation and
            // t.x = 5, x = 1 maps to 7.
            r.m[c * 4 + row] = rot[c][row] * sc;
        }
        r.m[c * 4 + 3] = 0.0f;
    }
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    r.m[15] = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovDeg, float aspect, float zNear, float zFar) {
    return FromGlm(glm::perspective(fovDeg * Mathf::Deg2Rad, aspect, zNear, zFar));
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    return FromGlm(glm::ortho(left, right, bottom, top, zNear, zFar));
}

// Needs a non-zero determinant, which a TRS with a zero scale lacks.
Matrix4x4 Matrix4x4::inverse() const {
    return FromGlm(glm::inverse(ToGlm(*this)));
}

Matrix4x4 Matrix4x4::transpose() const {
    return FromGlm(glm::transpose(ToGlm(*this)));
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    const Vector4 r = *this * Vector4(p, 1.0f);
    // A w of 0 leaves the result undivided.
    const float w = r.w != 0.0f ? r.w : 1.0f;
    return {r.x / w, r.y / w, r.z / w};
}

// Skips the bottom row and the divide, so it agrees with MultiplyPoint when that row is 0, 0, 0,
// 1, as TRS makes it.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Leaves out m[12] to m[14], so translation does not affect directions.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    return FromGlm(ToGlm(*this) * ToGlm(o));
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w,
            m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w,
            m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

}  // namespace canopy
