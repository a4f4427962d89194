/*
 * Typed access to a plain virtual camera, from the serialized field or else from the wrapped
 * camera of the base class.
 */
#include "quorvel_tools/camera_manager/managed_virtual_camera.h"

#include "platform/content/type_registry.h"

namespace QuorvelTools::CameraManager {

CANOPY_REGISTER_TYPE(ManagedVirtualCamera, "ManagedVirtualCamera") {
    type.Base<ManagedCamera>().Field("virtualCamera", &ManagedVirtualCamera::virtualCamera);
}

canopy::VirtualCamera* ManagedVirtualCamera::VirtualCamera() const {
    if (canopy::VirtualCamera* set = virtualCamera.Get()) {
        return set;
    }
    // The cast also accepts classes derived from VirtualCamera; otherwise it gives null.
    return dynamic_cast<canopy::VirtualCamera*>(VirtualCameraBase());
}

void ManagedVirtualCamera::Reset() {
    ManagedCamera::Reset();
    virtualCamera = VirtualCameraAs<canopy::VirtualCamera>("ManagedVirtualCamera");
}

}  // namespace QuorvelTools::CameraManager
