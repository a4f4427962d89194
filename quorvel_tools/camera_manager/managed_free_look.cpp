/*
 * Gives a managed camera typed access to its free-look rig: the serialized field wins, and the
 * wrapped camera of the base class, checked by type, stands in while the field is empty.
 */
#include "quorvel_tools/camera_manager/managed_free_look.h"

#include "platform/content/type_registry.h"

namespace QuorvelTools::CameraManager {

CANOPY_REGISTER_TYPE(ManagedFreeLook, "ManagedFreeLook") {
    type.Base<ManagedCamera>().Field("freeLook", &ManagedFreeLook::freeLook);
}

canopy::FreeLook* ManagedFreeLook::FreeLook() const {
    if (canopy::FreeLook* set = freeLook.Get()) {
        return set;
    }
    return dynamic_cast<canopy::FreeLook*>(VirtualCameraBase());
}

void ManagedFreeLook::Reset() {
    ManagedCamera::Reset();
    freeLook = VirtualCameraAs<canopy::FreeLook>("ManagedFreeLook");
}

}  // namespace QuorvelTools::CameraManager
