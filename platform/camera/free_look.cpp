/*
 * Puts the eye on or between three orbits round the follow target, then leaves damping and aiming
 * to the shared rig step.
 */
#include "platform/camera/free_look.h"

#include "platform/camera/camera_rig.h"
#include "platform/content/record.h"
#include "platform/content/type_registry.h"
#include "platform/math/mathf.h"

namespace canopy {

CANOPY_DESCRIBE_RECORD(FreeLook::Orbit) {
    record.Field("height", &Orbit::height).Field("radius", &Orbit::radius);
}

CANOPY_REGISTER_TYPE(FreeLook, "FreeLook") {
    type.Base<VirtualCameraBase>()
        .Field("xAxis", &FreeLook::xAxis)
        .Field("yAxis", &FreeLook::yAxis)
        .Field("topOrbit", &FreeLook::topOrbit)
        .Field("middleOrbit", &FreeLook::middleOrbit)
        .Field("bottomOrbit", &FreeLook::bottomOrbit)
        .Field("positionDamping", &FreeLook::positionDamping)
        .Field("trackedObjectOffset", &FreeLook::trackedObjectOffset)
        .Field("aimDamping", &FreeLook::aimDamping)
        .Field("fieldOfView", &FreeLook::fieldOfView);
}

// yAxis runs from the bottom orbit at 0 through the middle at 0.5 to the top at 1. At 0.75, t is
// 0.5, so a middle height of 2 and a top height of 4 give 3; the radius follows the same way.
Vector3 FreeLook::OrbitOffset(Vector3 worldUp) const {
    const float y = Mathf::Clamp01(yAxis);
    const Orbit& low = y < 0.5f ? bottomOrbit : middleOrbit;
    const Orbit& high = y < 0.5f ? middleOrbit : topOrbit;
    const float t = y < 0.5f ? y * 2.0f : (y - 0.5f) * 2.0f;
    const float height = Mathf::Lerp(low.height, high.height, t);
    const float radius = Mathf::Lerp(low.radius, high.radius, t);
    const Quaternion up = Quaternion::FromToRotation(Vector3::up(), worldUp.normalized());
    const Quaternion heading = Quaternion::AngleAxis(xAxis, Vector3::up());
    // The heading turns first and the tilt to worldUp comes second, so that xAxis turns about
    // worldUp. The target's own rotation plays no part.
    return up * (heading * Vector3{0.0f, height, -radius});
}

void FreeLook::InternalUpdateCameraState(Vector3 worldUp, float deltaTime) {
    // Without a follow target the camera's own position is the goal, so it stays put and only
    // aims.
    Vector3 desired = transform().position();
    if (const Transform* target = effectiveFollow()) {
        desired = target->position() + OrbitOffset(worldUp);
    }
    CameraRig::Place(*this, state_, desired, positionDamping, trackedObjectOffset, aimDamping, fieldOfView,
                     worldUp, deltaTime);
}

}  // namespace canopy
