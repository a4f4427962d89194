/*
 * Interpolates from one camera's state to another's, weighted by the share of the duration that
 * has passed. The last state read from each camera is kept, so the blend can carry on after either
 * one is gone.
 */
#include "platform/camera/camera_blend.h"

#include "platform/camera/virtual_camera_base.h"

namespace canopy {

void CameraBlend::Start(VirtualCameraBase* from, const CameraState& fromState, bool freezeFrom,
                        VirtualCameraBase* to, const CameraBlendDefinition& definition) {
    camA_ = from;
    camB_ = to;
    fromState_ = fromState;
    lastB_ = to ? to->state() : fromState;
    frozen_ = freezeFrom;
    style_ = definition.style;
    curve_ = definition.customCurve;  // reuses the buffer it already has
    duration_ = definition.Duration();
    timeInBlend_ = 0.0f;
    active_ = true;
}

void CameraBlend::Clear() {
    camA_.Reset();
    camB_.Reset();
    active_ = false;
    timeInBlend_ = 0.0f;
    duration_ = 0.0f;
}

// Once this is false, State keeps blending from the last fromState_ instead of reading the
// outgoing camera.
bool CameraBlend::FollowsCamA() const {
    const VirtualCameraBase* a = camA_.Get();
    return !frozen_ && a && a->isActiveAndEnabled();
}

float CameraBlend::BlendWeight() const {
    // A zero or negative duration counts as finished, which also keeps the division below from
    // dividing by zero.
    if (!(duration_ > 0.0f)) {
        return 1.0f;
    }
    return canopy::BlendWeight(style_, curve_, timeInBlend_ / duration_);
}

CameraState CameraBlend::State(Vector3 worldUp) {
    if (FollowsCamA()) {
        fromState_ = camA_->state();
    }
    if (const VirtualCameraBase* b = camB_.Get()) {
        lastB_ = b->state();
    }
    return CameraState::Lerp(fromState_, lastB_, BlendWeight(), worldUp);
}

}  // namespace canopy
