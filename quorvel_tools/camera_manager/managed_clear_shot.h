#pragma once

#include "platform/camera/clear_shot.h"
#include "quorvel_tools/camera_manager/managed_camera.h"

namespace QuorvelTools::CameraManager {

/// A managed camera whose virtual camera is a clear-shot camera.
class ManagedClearShot : public ManagedCamera {
    CANOPY_SERIALIZABLE(ManagedClearShot);

public:
    /// Editor-set; when empty, the wrapped virtual camera if it is a clear-shot camera.
    canopy::Ref<canopy::ClearShot> clearShot;

    /// The field, or the wrapped camera when it is of this kind and the field was left empty.
    [[nodiscard]] canopy::ClearShot* ClearShot() const;

    void Reset() override;
};

}  // namespace QuorvelTools::CameraManager
