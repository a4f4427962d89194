/*
 * Typed access to a state-driven camera, from the serialized field or else from the wrapped camera
 * of the base class.
 */
#include "quorvel_tools/camera_manager/managed_state_driven_camera.h"

#include "platform/content/type_registry.h"

namespace QuorvelTools::CameraManager {

CANOPY_REGISTER_TYPE(ManagedStateDrivenCamera, "ManagedStateDrivenCamera") {
    type.Base<ManagedCamera>().Field("stateDrivenCamera", &ManagedStateDrivenCamera::stateDrivenCamera);
}

canopy::StateDrivenCamera* ManagedStateDrivenCamera::StateDrivenCamera() const {
    if (canopy::StateDrivenCamera* set = stateDrivenCamera.Get()) {
        return set;
    }
    return dynamic_cast<canopy::StateDrivenCamera*>(VirtualCameraBase());
}

// Replaces an editor-set reference too: whatever the lookup returns is written over the field.
void ManagedStateDrivenCamera::Reset() {
    ManagedCamera::Reset();
    stateDrivenCamera = VirtualCameraAs<canopy::StateDrivenCamera>("ManagedStateDrivenCamera");
}

}  // namespace QuorvelTools::CameraManager
