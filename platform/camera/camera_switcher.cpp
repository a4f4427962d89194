/*
 * Keeps the live camera, the blend into it and the last shot in step. Select settles whether a
 * change cuts or blends, and Update then computes the shot. That shot is what a frozen blend
 * starts from, so Reset makes the next Select a cut by clearing hasOutput_.
 */
#include "platform/camera/camera_switcher.h"

#include "platform/camera/virtual_camera_base.h"

namespace canopy {

void CameraSwitcher::Select(VirtualCameraBase* next, const CameraBlendDefinition& definition) {
    if (live_.Get() == next && live_.IsAlive() == (next != nullptr)) {
        return;
    }
    if (next && hasOutput_ && definition.Duration() > 0.0f) {
        // Mid-blend the shot on screen belongs to no single camera: start from a still of it.
        const bool freeze = !blend_.IsComplete() || !live_.IsAlive();
        // Must run before live_ is replaced, as the old live camera is the outgoing side.
        blend_.Start(live_.Get(), output_, freeze, next, definition);
        blendJustStarted_ = true;
    } else {
        blend_.Clear();
    }
    live_ = next;
}

bool CameraSwitcher::Update(Vector3 worldUp, float deltaTime) {
    VirtualCameraBase* live = live_.Get();
    if (!live) {
        blend_.Clear();
        return false;
    }
    if (blend_.IsActive()) {
        // The first frame of a blend shows time 0; otherwise a 0.1 s step would skip the first
        // fifth of a 0.5 s blend.
        if (!blendJustStarted_) {
            blend_.Advance(deltaTime);
        }
        blendJustStarted_ = false;
        if (blend_.FollowsCamA()) {
            blend_.CamA()->UpdateCameraState(worldUp, deltaTime);
        }
    }
    live->UpdateCameraState(worldUp, deltaTime);
    if (blend_.IsActive() && !blend_.IsComplete()) {
        output_ = blend_.State(worldUp);
    } else {
        blend_.Clear();
        output_ = live->state();
    }
    hasOutput_ = true;
    return true;
}

bool CameraSwitcher::Contributes(const VirtualCameraBase& camera) const {
    if (live_.Get() == &camera) {
        return true;
    }
    // A frozen outgoing camera does not count, since only a still is shown.
    return !blend_.IsComplete() && blend_.FollowsCamA() && blend_.CamA() == &camera;
}

void CameraSwitcher::Reset() {
    live_.Reset();
    blend_.Clear();
    hasOutput_ = false;
    blendJustStarted_ = false;
}

}  // namespace canopy
