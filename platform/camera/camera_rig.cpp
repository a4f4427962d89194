/*
 * Damps a camera from its transform's current pose towards a position and an aim, and writes the
 * result back to it, so the transform itself carries the damping into the next frame.
 */
#include "platform/camera/camera_rig.h"

#include "platform/camera/camera_damping.h"
#include "platform/camera/virtual_camera_base.h"

namespace canopy::CameraRig {

void Place(VirtualCameraBase& camera, CameraState& state, Vector3 desiredPosition, Vector3 positionDamping,
           Vector3 trackedObjectOffset, float aimDamping, float fieldOfView, Vector3 worldUp,
           float deltaTime) {
    Transform& t = camera.transform();
    const Vector3 position =
        CameraDamping::Position(t.position(), desiredPosition, positionDamping, deltaTime);
    Quaternion rotation = t.rotation();
    state.hasLookAt = false;
    if (const Transform* target = camera.effectiveLookAt()) {
        state.lookAt = target->position() + trackedObjectOffset;
        state.hasLookAt = true;
        // Aimed from the damped position, not the desired one, to suit where the eye stands this
        // frame.
        const Vector3 toTarget = state.lookAt - position;
        // Within 1e-4 units there is no usable direction, so the rotation stays.
        if (toTarget.sqrMagnitude() > 1e-8f) {
            const Quaternion wanted = Quaternion::LookRotation(toTarget, worldUp);
            rotation = CameraDamping::Rotation(rotation, wanted, aimDamping, deltaTime);
        }
    }
    t.SetPositionAndRotation(position, rotation);
    state.position = position;
    state.rotation = rotation;
    state.fieldOfView = fieldOfView;
}

}  // namespace canopy::CameraRig
