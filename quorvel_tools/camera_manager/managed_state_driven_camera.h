#pragma once

#include "platform/camera/state_driven_camera.h"
#include "quorvel_tools/camera_manager/managed_camera.h"

namespace QuorvelTools::CameraManager {

/// A managed camera whose virtual camera is a state-driven camera.
class ManagedStateDrivenCamera : public ManagedCamera {
    CANOPY_SERIALIZABLE(ManagedStateDrivenCamera);

public:
    /// Editor-set; when empty, the wrapped virtual camera if it is a state-driven camera.
    canopy::Ref<canopy::StateDrivenCamera> stateDrivenCamera;

    /// The field, or the wrapped camera when it is of this kind and the field was left empty.
    [[nodiscard]] canopy::StateDrivenCamera* StateDrivenCamera() const;

    void Reset() override;
};

}  // namespace QuorvelTools::CameraManager
