#pragma once

#include "platform/camera/virtual_camera.h"
#include "quorvel_tools/camera_manager/managed_camera.h"

namespace QuorvelTools::CameraManager {

/// A managed camera whose virtual camera is a plain virtual camera.
class ManagedVirtualCamera : public ManagedCamera {
    CANOPY_SERIALIZABLE(ManagedVirtualCamera);

public:
    /// Editor-set; when empty, the wrapped virtual camera if it is a plain virtual camera.
    canopy::Ref<canopy::VirtualCamera> virtualCamera;

    /// The field, or the wrapped camera when it is of this kind and the field was left empty.
    [[nodiscard]] canopy::VirtualCamera* VirtualCamera() const;

    void Reset() override;
};

}  // namespace QuorvelTools::CameraManager
