/*
 * Each frame takes the highest camera from the registry, hands it to the switcher with the blend
 * chosen for the pair, and copies the resulting shot to this object's transform and its Camera.
 * ManualUpdate keeps the order: select, update, write, then notify. The switcher holds the live
 * camera and the running blend, so liveness checks and cuts go through it too.
 */
#include "platform/camera/camera_brain.h"

#include "platform/camera/virtual_camera_base.h"
#include "platform/camera/virtual_camera_registry.h"
#include "platform/content/record.h"
#include "platform/content/type_registry.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace canopy {

CANOPY_DESCRIBE_RECORD(CameraBrain::CustomBlend) {
    record.Field("from", &CustomBlend::from)
        .Field("to", &CustomBlend::to)
        .Field("blend", &CustomBlend::blend);
}

CANOPY_REGISTER_TYPE(CameraBrain, "CameraBrain") {
    type.Field("defaultBlend", &CameraBrain::defaultBlend_)
        .Field("customBlends", &CameraBrain::customBlends_)
        .Field("ignoreTimeScale", &CameraBrain::ignoreTimeScale_)
        .Field("worldUp", &CameraBrain::worldUp_);
}

CANOPY_REGISTER_ENUM(BlendStyle, {"Cut", BlendStyle::Cut}, {"EaseInOut", BlendStyle::EaseInOut},
                     {"EaseIn", BlendStyle::EaseIn}, {"EaseOut", BlendStyle::EaseOut},
                     {"HardIn", BlendStyle::HardIn}, {"HardOut", BlendStyle::HardOut},
                     {"Linear", BlendStyle::Linear}, {"Custom", BlendStyle::Custom});

// An exact pair of names returns at once. Failing that, the first entry from "*" to this camera
// beats the first entry from the old camera to "*", wherever they stand in the list: with {"A",
// "*"} before {"*", "B"}, going from A to B uses the second. The result refers into customBlends_
// or defaultBlend_, so don't hold it across a change to either.
const CameraBlendDefinition& CameraBrain::BlendBetween(const VirtualCameraBase* from,
                                                       const VirtualCameraBase* to) const {
    static const std::string kNone;
    const std::string& fromName = from ? from->name() : kNone;
    const std::string& toName = to ? to->name() : kNone;
    const CustomBlend* anyTo = nullptr;
    const CustomBlend* fromAny = nullptr;
    for (const CustomBlend& b : customBlends_) {
        const bool fromMatches = b.from == fromName;
        const bool toMatches = b.to == toName;
        if (fromMatches && toMatches) {
            return b.blend;
        }
        if (!anyTo && b.from == kAnyCamera && toMatches) {
            anyTo = &b;
        }
        if (!fromAny && fromMatches && b.to == kAnyCamera) {
            fromAny = &b;
        }
    }
    if (anyTo) {
        return anyTo->blend;
    }
    if (fromAny) {
        return fromAny->blend;
    }
    return defaultBlend_;
}

// Climbs from the camera to its topmost parent. Each parent on the way must count the child as
// live, and the switcher is asked only about the topmost one, so the live child of a camera that
// is off screen is not live.
bool CameraBrain::IsLive(const VirtualCameraBase& camera) const {
    for (const VirtualCameraBase* c = &camera; c; c = c->parentCamera()) {
        const VirtualCameraBase* parent = c->parentCamera();
        if (parent && !parent->IsLiveChild(*c)) {
            return false;
        }
        if (!parent) {
            return switcher_.Contributes(*c);
        }
    }
    return false;
}

Camera* CameraBrain::OutputCamera() const {
    // Looked up on first use and again whenever the cached reference is empty, which is why
    // camera_ is mutable.
    if (!camera_) {
        camera_ = GetComponent<Camera>();
    }
    return camera_.Get();
}

void CameraBrain::OnEnable() {
    // Whatever was live before switching off, the first shot afterwards is a cut.
    switcher_.Reset();
}

void CameraBrain::ManualUpdate() {
    const float deltaTime = ignoreTimeScale_ ? Time::unscaledDeltaTime() : Time::deltaTime();
    const VirtualCameraRegistry* registry = Engine::Current().FindModule<VirtualCameraRegistry>();
    VirtualCameraBase* top = registry ? registry->Highest() : nullptr;
    // With no camera to show, the rendering camera stays as it is; listeners still hear of the frame.
    if (top) {
        VirtualCameraBase* live = switcher_.live();
        if (top != live) {
            switcher_.Select(top, BlendBetween(live, top));
        }
        if (switcher_.Update(worldUp_, deltaTime)) {
            const CameraState& shot = switcher_.output();
            // The pose goes to the brain's own object, so it is written even without a Camera;
            // only the field of view needs one.
            transform().SetPositionAndRotation(shot.position, shot.rotation);
            if (Camera* camera = OutputCamera()) {
                camera->SetFieldOfView(shot.fieldOfView);
            }
        }
    }
    cameraUpdated_.Invoke();
}

}  // namespace canopy
