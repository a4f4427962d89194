#pragma once
// The body-and-aim step that the plain camera and the orbit rig share: move towards a desired
// position, turn towards the look-at target, write the shot to the camera's transform and state.

#include "platform/camera/camera_state.h"
#include "platform/math/vector3.h"

namespace canopy {

class VirtualCameraBase;

namespace CameraRig {

void Place(VirtualCameraBase& camera, CameraState& state, Vector3 desiredPosition, Vector3 positionDamping,
           Vector3 trackedObjectOffset, float aimDamping, float fieldOfView, Vector3 worldUp,
           float deltaTime);

}  // namespace CameraRig
}  // namespace canopy
