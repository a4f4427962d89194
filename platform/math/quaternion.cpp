/*
 * Implements rotations by leaving the heavier quaternion algebra to glm and converting on the way
 * in and out. One group of functions builds a rotation from degrees or directions, and another
 * blends two rotations, where RotateTowards uses Angle to choose its fraction. Input directions
 * too short to normalise give the identity, so a zero vector does not spread NaN through later
 * products.
 */
#include "platform/math/quaternion.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/math/mathf.h"

namespace canopy {
namespace {

// glm's constructor takes w first, while Quaternion keeps it last.
glm::quat ToGlm(Quaternion q) {
    return glm::quat(q.w, q.x, q.y, q.z);
}
Quaternion FromGlm(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
glm::vec3 ToGlm(Vector3 v) {
    return {v.x, v.y, v.z};
}

}  // namespace

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    // z first, then x, then y: the rightmost factor applies first. A zero angle's factor is the
    // identity, so it is skipped (most calls turn about one axis): same result, less work.
    glm::quat q(1.0f, 0.0f, 0.0f, 0.0f);
    bool any = false;
    auto apply = [&](float degrees, glm::vec3 axis) {
        if (degrees != 0.0f) {
            const glm::quat turn = glm::angleAxis(degrees * Mathf::Deg2Rad, axis);
            // Later turns multiply on the right, so the call order y, x, z builds y * x * z.
            q = any ? q * turn : turn;
            any = true;
        }
    };
    apply(yDeg, glm::vec3(0, 1, 0));
    apply(xDeg, glm::vec3(1, 0, 0));
    apply(zDeg, glm::vec3(0, 0, 1));
    return FromGlm(q);
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    const Vector3 n = axis.normalized();
    // normalized() returns exactly zero for a very short axis, which makes the comparison with 0
    // reliable.
    if (n.sqrMagnitude() == 0.0f) {
        return identity();
    }
    return FromGlm(glm::angleAxis(degrees * Mathf::Deg2Rad, ToGlm(n)));
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    const Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) {
        return identity();
    }
    Vector3 r = Vector3::Cross(up, f).normalized();
    if (r.sqrMagnitude() == 0.0f) {
        // forward is parallel to up: any right vector perpendicular to forward serves.
        r = Vector3::Cross(std::fabs(f.y) < 0.9f ? Vector3::up() : Vector3::right(), f).normalized();
    }
    // f and r are perpendicular unit vectors, so u already has length 1. With f = +z and r = +x it
    // is +y.
    const Vector3 u = Vector3::Cross(f, r);
    glm::mat3 m;
    // The columns are the images of the x, y and z axes, which is what turns +z into forward.
    m[0] = ToGlm(r);
    m[1] = ToGlm(u);
    m[2] = ToGlm(f);
    return Normalize(FromGlm(glm::quat_cast(m)));
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    const Vector3 a = from.normalized();
    const Vector3 b = to.normalized();
    if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) {
        return identity();
    }
    return FromGlm(glm::rotation(ToGlm(a), ToGlm(b)));
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // q and -q are the same rotation, hence the absolute value; the cap keeps rounding from
    // pushing acos out of its domain. A quarter turn against the identity has dot 0.7071, so acos
    // gives 45 degrees and doubling gives 90.
    const float dot = std::min(std::fabs(Dot(a, b)), 1.0f);
    // Rotations closer than float noise read as equal.
    return dot > 1.0f - 1e-6f ? 0.0f : std::acos(dot) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    return FromGlm(glm::slerp(ToGlm(a), ToGlm(b), t));
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    // Flipping b when the dot is negative blends along the shorter way round.
    const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    return Normalize({a.x + (b.x * sign - a.x) * t, a.y + (b.y * sign - a.y) * t,
                      a.z + (b.z * sign - a.z) * t, a.w + (b.w * sign - a.w) * t});
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    // Angle reads 0 below roughly 0.16 degrees, so a rotation that close snaps to the target, and
    // the division below never sees zero.
    if (angle == 0.0f) {
        return to;
    }
    // With 90 degrees to go and a limit of 30, the fraction is 1/3. A negative limit gives a
    // negative fraction and turns away from the target.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

Quaternion Quaternion::Normalize(Quaternion q) {
    const float m = std::sqrt(Dot(q, q));
    if (m < 1e-12f) {
        return identity();
    }
    return {q.x / m, q.y / m, q.z / m, q.w / m};
}

Vector3 Quaternion::eulerAngles() const {
    // Inverse of Euler(): R = Ry * Rx * Rz, so m21 = -sin(x).
    const glm::mat3 m = glm::mat3_cast(ToGlm(*this));
    // glm is column-major: m[col][row].
    const float sinX = Mathf::Clamp(-m[2][1], -1.0f, 1.0f);
    float ex, ey, ez;
    ex = std::asin(sinX);
    if (std::fabs(sinX) < 0.9999f) {
        // Both arguments carry the factor cos(x), positive in this branch, so it cancels and
        // leaves y.
        ey = std::atan2(m[2][0], m[2][2]);
        ez = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put all of the remaining turn into y.
        ey = std::atan2(-m[0][2], m[0][0]);
        ez = 0.0f;
    }
    auto wrap = [](float radians) {
        float d = radians * Mathf::Rad2Deg;
        d = std::fmod(d, 360.0f);
        if (d < 0.0f) {
            d += 360.0f;
        }
        // Adding 360 to a tiny negative angle can round to 360 itself, which must become 0 to stay
        // inside the range.
        return d >= 360.0f ? 0.0f : d;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

Quaternion Quaternion::operator*(Quaternion o) const {
    return FromGlm(ToGlm(*this) * ToGlm(o));
}

Vector3 Quaternion::operator*(Vector3 v) const {
    const glm::vec3 r = ToGlm(*this) * ToGlm(v);
    return {r.x, r.y, r.z};
}

}  // namespace canopy
