/*
 * Carries what the kinds of virtual camera share: inherited targets, the once-a-frame update, the
 * search for child cameras and the listing in the registry. Enabling finds the managing parent,
 * discards the previous shot and joins the registry; disabling leaves it.
 */
#include "platform/camera/virtual_camera_base.h"

#include "platform/camera/virtual_camera_registry.h"
#include "platform/content/type_registry.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"

namespace canopy {

CANOPY_REGISTER_ENUM(BlendHint, {"Straight", BlendHint::Straight}, {"AroundTarget", BlendHint::AroundTarget});

CANOPY_REGISTER_TYPE(VirtualCameraBase, "VirtualCameraBase") {
    type.Property("priority", &VirtualCameraBase::priority, &VirtualCameraBase::SetPriority)
        .Field("blendHint", &VirtualCameraBase::blendHint_)
        .Field("follow", &VirtualCameraBase::follow_)
        .Field("lookAt", &VirtualCameraBase::lookAt_);
}

Transform* VirtualCameraBase::effectiveFollow() const {
    if (Transform* t = follow_.Get()) {
        return t;
    }
    // The search climbs through nested managing cameras until one has a target, and ends with null
    // at a top-level camera.
    const VirtualCameraBase* parent = parent_.Get();
    return parent ? parent->effectiveFollow() : nullptr;
}

Transform* VirtualCameraBase::effectiveLookAt() const {
    if (Transform* t = lookAt_.Get()) {
        return t;
    }
    const VirtualCameraBase* parent = parent_.Get();
    return parent ? parent->effectiveLookAt() : nullptr;
}

void VirtualCameraBase::UpdateCameraState(Vector3 worldUp, float deltaTime) {
    const std::int64_t frame = Time::frameCount();
    if (frame == updatedFrame_) {
        return;
    }
    // Marked before the computation, so a call that comes back to this camera during its own
    // update returns at once instead of recursing.
    updatedFrame_ = frame;
    InternalUpdateCameraState(worldUp, previousStateIsValid_ ? deltaTime : -1.0f);
    // Set after the computation, since derived cameras may replace state_ as a whole and the hint
    // with it.
    state_.blendHint = blendHint_;
    previousStateIsValid_ = true;
}

void VirtualCameraBase::CollectChildCameras(std::vector<VirtualCameraBase*>& out) const {
    out.clear();
    for (const auto& child : sceneObject().children()) {
        if (!child->activeInHierarchy()) {
            continue;
        }
        for (const auto& c : child->components()) {
            auto* camera = dynamic_cast<VirtualCameraBase*>(c.get());
            if (camera && camera->isActiveAndEnabled()) {
                out.push_back(camera);
                // One camera at most per child object, so further ones on the same object are
                // passed over.
                break;
            }
        }
    }
}

void VirtualCameraBase::OnEnable() {
    parent_.Reset();
    if (SceneObject* parentObject = sceneObject().parentObject()) {
        for (const auto& c : parentObject->components()) {
            auto* camera = dynamic_cast<VirtualCameraBase*>(c.get());
            if (camera && camera->ManagesChildren()) {
                parent_ = camera;
                break;
            }
        }
    }
    // A camera switched back on starts from where it wants to be, not from where it was left.
    previousStateIsValid_ = false;
    // Lets a camera that is switched off and on again within one frame compute its shot anew in
    // that frame.
    updatedFrame_ = -1;
    activationIndex_ = Engine::Current().Module<VirtualCameraRegistry>().Add(*this);
}

void VirtualCameraBase::OnDisable() {
    // The engine or its registry may already be gone when a camera is disabled during shutdown.
    if (Engine* engine = Engine::TryCurrent()) {
        if (auto* registry = engine->FindModule<VirtualCameraRegistry>()) {
            registry->Remove(*this);
        }
    }
}

}  // namespace canopy
