/*
 * Works out where the shot wants to be from the follow target and the offset, then leaves damping,
 * aiming and field of view to the camera rig, which works on the shared state.
 */
#include "platform/camera/virtual_camera.h"

#include "platform/camera/camera_damping.h"
#include "platform/camera/camera_rig.h"
#include "platform/content/type_registry.h"

namespace canopy {

CANOPY_REGISTER_ENUM(VirtualCamera::OffsetSpace, {"World", VirtualCamera::OffsetSpace::World},
                     {"Target", VirtualCamera::OffsetSpace::Target});

CANOPY_REGISTER_TYPE(VirtualCamera, "VirtualCamera") {
    type.Base<VirtualCameraBase>()
        .Field("followOffset", &VirtualCamera::followOffset)
        .Field("offsetSpace", &VirtualCamera::offsetSpace)
        .Field("positionDamping", &VirtualCamera::positionDamping)
        .Field("trackedObjectOffset", &VirtualCamera::trackedObjectOffset)
        .Field("aimDamping", &VirtualCamera::aimDamping)
        .Field("fieldOfView", &VirtualCamera::fieldOfView);
}

void VirtualCamera::InternalUpdateCameraState(Vector3 worldUp, float deltaTime) {
    Vector3 desired = transform().position();
    if (const Transform* target = effectiveFollow()) {
        // With a target turned 180 degrees about the y axis, an offset of (0, 2, -10) becomes (0,
        // 2, 10) in Target space and stays as it is in World space.
        const Vector3 offset =
            offsetSpace == OffsetSpace::Target ? target->rotation() * followOffset : followOffset;
        desired = target->position() + offset;
    }
    // A negative deltaTime is passed on unchanged, as the sign to jump.
    CameraRig::Place(*this, state_, desired, positionDamping, trackedObjectOffset, aimDamping, fieldOfView,
                     worldUp, deltaTime);
}

}  // namespace canopy
