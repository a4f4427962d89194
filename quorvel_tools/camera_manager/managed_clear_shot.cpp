/*
 * Exposes the wrapped virtual camera as a clear-shot camera, from an explicit field or by a cast.
 */
#include "quorvel_tools/camera_manager/managed_clear_shot.h"

#include "platform/content/type_registry.h"

namespace QuorvelTools::CameraManager {

CANOPY_REGISTER_TYPE(ManagedClearShot, "ManagedClearShot") {
    type.Base<ManagedCamera>().Field("clearShot", &ManagedClearShot::clearShot);
}

canopy::ClearShot* ManagedClearShot::ClearShot() const {
    if (canopy::ClearShot* set = clearShot.Get()) {
        return set;
    }
    // A camera of another kind gives null without a log entry; only Reset reports the mismatch.
    return dynamic_cast<canopy::ClearShot*>(VirtualCameraBase());
}

void ManagedClearShot::Reset() {
    ManagedCamera::Reset();
    clearShot = VirtualCameraAs<canopy::ClearShot>("ManagedClearShot");
}

}  // namespace QuorvelTools::CameraManager
