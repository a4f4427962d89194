#include "platform/camera/free_look.h"

#include "platform/camera/camera_rig.h"
#include "platform/math/mathf.h"

namespace canopy {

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

Vector3 FreeLook::OrbitOffset(Vector3 worldUp) const {
    const float y = Mathf::Clamp01(yAxis);
    const Vector2 orbit = y < 0.5f ? Vector2::Lerp(bottomOrbit, middleOrbit, y * 2.0f)
                                   : Vector2::Lerp(middleOrbit, topOrbit, (y - 0.5f) * 2.0f);
    const Quaternion up = Quaternion::FromToRotation(Vector3::up(), worldUp.normalized());
    const Quaternion heading = Quaternion::AngleAxis(xAxis, Vector3::up());
    return up * (heading * Vector3{0.0f, orbit.x, -orbit.y});
}

void FreeLook::InternalUpdateCameraState(Vector3 worldUp, float deltaTime) {
    Vector3 desired = transform().position();
    if (const Transform* target = effectiveFollow()) {
        desired = target->position() + OrbitOffset(worldUp);
    }
    CameraRig::Place(*this, state_, desired, positionDamping, trackedObjectOffset, aimDamping, fieldOfView,
                     worldUp, deltaTime);
}

}  // namespace canopy
