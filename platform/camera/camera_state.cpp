#include "platform/camera/camera_state.h"

#include <cmath>

#include "platform/math/mathf.h"

namespace canopy {
namespace {

// Shorter than this, a direction is none: the eye on its target, or looking straight up or down.
constexpr float kTiny = 1e-4f;

bool Aimable(Vector3 forward, Vector3 up) {
    return forward.sqrMagnitude() > kTiny && Vector3::Cross(forward.normalized(), up).sqrMagnitude() > kTiny;
}

// The eye round the blended target: the turn about `up` from one eye to the other, the distance
// across `up` and the height along it, each eased by t.
Vector3 AroundTarget(const CameraState& a, const CameraState& b, float t, Vector3 target, Vector3 up) {
    const Vector3 fromA = a.position - a.lookAt;
    const Vector3 fromB = b.position - b.lookAt;
    const float heightA = Vector3::Dot(fromA, up);
    const float heightB = Vector3::Dot(fromB, up);
    const Vector3 acrossA = fromA - up * heightA;
    const Vector3 acrossB = fromB - up * heightB;
    if (acrossA.sqrMagnitude() < kTiny || acrossB.sqrMagnitude() < kTiny) {
        return target + Vector3::Lerp(fromA, fromB, t);  // an eye right over its target: no turn to ease
    }
    const float turn =
        std::atan2(Vector3::Dot(Vector3::Cross(acrossA, acrossB), up), Vector3::Dot(acrossA, acrossB));
    const Vector3 across = Quaternion::AngleAxis(turn * t * Mathf::Rad2Deg, up) * acrossA.normalized();
    return target + across * Mathf::Lerp(acrossA.magnitude(), acrossB.magnitude(), t) +
           up * Mathf::Lerp(heightA, heightB, t);
}

}  // namespace

CameraState CameraState::Lerp(const CameraState& a, const CameraState& b, float t, Vector3 worldUp) {
    t = Mathf::Clamp01(t);
    CameraState out;
    out.fieldOfView = Mathf::Lerp(a.fieldOfView, b.fieldOfView, t);
    out.blendHint = t < 1.0f ? a.blendHint : b.blendHint;
    const Vector3 up = worldUp.sqrMagnitude() > kTiny ? worldUp.normalized() : Vector3::up();
    if (a.hasLookAt && b.hasLookAt) {
        out.hasLookAt = true;
        out.lookAt = Vector3::Lerp(a.lookAt, b.lookAt, t);
        const bool around = a.blendHint == BlendHint::AroundTarget || b.blendHint == BlendHint::AroundTarget;
        out.position =
            around ? AroundTarget(a, b, t, out.lookAt, up) : Vector3::Lerp(a.position, b.position, t);
        const Vector3 aimA = a.lookAt - a.position;
        const Vector3 aimB = b.lookAt - b.position;
        const Vector3 aim = out.lookAt - out.position;
        if (Aimable(aimA, up) && Aimable(aimB, up) && Aimable(aim, up)) {
            const Quaternion leanA = Quaternion::Inverse(Quaternion::LookRotation(aimA, up)) * a.rotation;
            const Quaternion leanB = Quaternion::Inverse(Quaternion::LookRotation(aimB, up)) * b.rotation;
            out.rotation = Quaternion::LookRotation(aim, up) * Quaternion::Slerp(leanA, leanB, t);
            return out;
        }
    } else {
        out.position = Vector3::Lerp(a.position, b.position, t);
    }
    out.rotation = Quaternion::Slerp(a.rotation, b.rotation, t);
    return out;
}

}  // namespace canopy
