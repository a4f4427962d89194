#pragma once

#include "platform/camera/mixing_camera.h"
#include "quorvel_tools/camera_manager/managed_camera.h"

namespace QuorvelTools::CameraManager {

/// A managed camera whose virtual camera is a mixing camera.
class ManagedMixingCamera : public ManagedCamera {
    CANOPY_SERIALIZABLE(ManagedMixingCamera);

public:
    /// Editor-set; when empty, the wrapped virtual camera if it is a mixing camera.
    canopy::Ref<canopy::MixingCamera> mixingCamera;

    /// The field, or the wrapped camera when it is of this kind and the field was left empty.
    [[nodiscard]] canopy::MixingCamera* MixingCamera() const;

    void Reset() override;
};

}  // namespace QuorvelTools::CameraManager
