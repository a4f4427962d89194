#include "platform/camera/camera_state.h"

#include "platform/math/mathf.h"

namespace canopy {

CameraState CameraState::Lerp(const CameraState& a, const CameraState& b, float t) {
    t = Mathf::Clamp01(t);
    CameraState out;
    out.position = Vector3::Lerp(a.position, b.position, t);
    out.rotation = Quaternion::Slerp(a.rotation, b.rotation, t);
    out.fieldOfView = Mathf::Lerp(a.fieldOfView, b.fieldOfView, t);
    return out;
}

}  // namespace canopy
