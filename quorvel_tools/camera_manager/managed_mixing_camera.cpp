/*
 * Typed access to a mixing camera: the serialized field first, then the wrapped camera of the base
 * class.
 */
#include "quorvel_tools/camera_manager/managed_mixing_camera.h"

#include "platform/content/type_registry.h"

namespace QuorvelTools::CameraManager {

CANOPY_REGISTER_TYPE(ManagedMixingCamera, "ManagedMixingCamera") {
    type.Base<ManagedCamera>().Field("mixingCamera", &ManagedMixingCamera::mixingCamera);
}

canopy::MixingCamera* ManagedMixingCamera::MixingCamera() const {
    if (canopy::MixingCamera* set = mixingCamera.Get()) {
        return set;
    }
    // Null when there is no wrapped camera or it is of another type, so callers have to check.
    return dynamic_cast<canopy::MixingCamera*>(VirtualCameraBase());
}

void ManagedMixingCamera::Reset() {
    ManagedCamera::Reset();
    mixingCamera = VirtualCameraAs<canopy::MixingCamera>("ManagedMixingCamera");
}

}  // namespace QuorvelTools::CameraManager
