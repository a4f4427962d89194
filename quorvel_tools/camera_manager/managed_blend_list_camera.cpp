/*
 * Exposes the wrapped virtual camera as a blend-list camera, from an explicit field or by a cast.
 */
#include "quorvel_tools/camera_manager/managed_blend_list_camera.h"

#include "platform/content/type_registry.h"

namespace QuorvelTools::CameraManager {

CANOPY_REGISTER_TYPE(ManagedBlendListCamera, "ManagedBlendListCamera") {
    type.Base<ManagedCamera>().Field("blendListCamera", &ManagedBlendListCamera::blendListCamera);
}

canopy::BlendListCamera* ManagedBlendListCamera::BlendListCamera() const {
    if (canopy::BlendListCamera* set = blendListCamera.Get()) {
        return set;
    }
    return dynamic_cast<canopy::BlendListCamera*>(VirtualCameraBase());
}

void ManagedBlendListCamera::Reset() {
    // The base goes first: it fills virtualCameraBase, which the typed lookup below reads and, on
    // a mismatch, logs as an error.
    ManagedCamera::Reset();
    blendListCamera = VirtualCameraAs<canopy::BlendListCamera>("ManagedBlendListCamera");
}

}  // namespace QuorvelTools::CameraManager
