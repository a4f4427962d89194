#pragma once

#include "platform/camera/free_look.h"
#include "quorvel_tools/camera_manager/managed_camera.h"

namespace QuorvelTools::CameraManager {

/// A managed camera whose virtual camera is a free-look orbit rig.
class ManagedFreeLook : public ManagedCamera {
    CANOPY_SERIALIZABLE(ManagedFreeLook);

public:
    /// Editor-set; when empty, the wrapped virtual camera if it is a free-look rig.
    canopy::Ref<canopy::FreeLook> freeLook;

    /// The field, or the wrapped camera when it is of this kind and the field was left empty.
    [[nodiscard]] canopy::FreeLook* FreeLook() const;

    void Reset() override;
};

}  // namespace QuorvelTools::CameraManager
