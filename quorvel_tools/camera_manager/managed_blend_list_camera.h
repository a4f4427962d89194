#pragma once

#include "platform/camera/blend_list_camera.h"
#include "quorvel_tools/camera_manager/managed_camera.h"

namespace QuorvelTools::CameraManager {

/// A managed camera whose virtual camera is a blend-list camera.
class ManagedBlendListCamera : public ManagedCamera {
    CANOPY_SERIALIZABLE(ManagedBlendListCamera);

public:
    /// Editor-set; when empty, the wrapped virtual camera if it is a blend-list camera.
    canopy::Ref<canopy::BlendListCamera> blendListCamera;

    /// The field, or the wrapped camera when it is of this kind and the field was left empty.
    [[nodiscard]] canopy::BlendListCamera* BlendListCamera() const;

    void Reset() override;
};

}  // namespace QuorvelTools::CameraManager
