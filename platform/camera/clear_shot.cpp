/*
 * Updates its child cameras, scores their shots and shows the best one through a switcher, which
 * blends when the choice changes. Scoring reads a child's state, so each child is updated before
 * it is scored. The switcher's output then becomes this camera's own state.
 */
#include "platform/camera/clear_shot.h"

#include <cmath>

#include "platform/content/record.h"
#include "platform/content/type_registry.h"
#include "platform/math/mathf.h"
#include "platform/physics/physics.h"
#include "platform/physics/raycast_hit.h"

namespace canopy {

CANOPY_REGISTER_TYPE(ClearShot, "ClearShot") {
    type.Base<VirtualCameraBase>()
        .Field("optimalTargetDistance", &ClearShot::optimalTargetDistance)
        .Field("collideAgainst", &ClearShot::collideAgainst)
        .Field("blend", &ClearShot::blend);
}

float ClearShot::ShotQuality(const VirtualCameraBase& child) const {
    const Transform* target = child.effectiveLookAt();
    if (!target) {
        return 1.0f;
    }
    const CameraState& shot = child.state();
    const Vector3 toTarget = target->position() - shot.position;
    const float distance = toTarget.magnitude();
    // With the eye on the target there is no direction to test, and the ray below would divide by
    // zero.
    if (distance < 1e-4f) {
        return 0.0f;
    }
    const Vector3 forward = shot.rotation * Vector3::forward();
    // The field of view is a full angle, so half of it bounds a cone round the view axis: at 60, a
    // target 31 degrees off in any direction scores 0.
    if (Vector3::Angle(forward, toTarget) > shot.fieldOfView * 0.5f) {
        return 0.0f;
    }
    RaycastHit hit;
    // Stop just short of the target so that its own collider does not count as in the way.
    if (Physics::Raycast(shot.position, toTarget / distance, hit, distance - 1e-3f, collideAgainst.value())) {
        const Transform* blocker = hit.transform();
        // The target and objects beneath it in the hierarchy do not block the view; a hit without
        // a transform does.
        if (!blocker || !(blocker == target || blocker->IsChildOf(*target))) {
            return 0.0f;
        }
    }
    if (!(optimalTargetDistance > 0.0f)) {
        return 1.0f;
    }
    // With an optimal distance of 5, a shot from 5 scores 1, from 7.5 about 0.667 and from 10 only
    // 0.5.
    return 1.0f / (1.0f + std::fabs(distance - optimalTargetDistance) / optimalTargetDistance);
}

void ClearShot::OnEnable() {
    VirtualCameraBase::OnEnable();
    switcher_.Reset();
}

void ClearShot::InternalUpdateCameraState(Vector3 worldUp, float deltaTime) {
    CollectChildCameras(children_);
    VirtualCameraBase* best = nullptr;
    float bestQuality = 0.0f;
    for (VirtualCameraBase* child : children_) {
        child->UpdateCameraState(worldUp, deltaTime);
        const float quality = ShotQuality(*child);
        if (quality <= 0.0f) {
            continue;
        }
        // Scores within 1e-6 count as a tie, so rounding does not outvote priority; at equal
        // priority the earlier child stays.
        if (!best || quality > bestQuality + 1e-6f ||
            (std::fabs(quality - bestQuality) <= 1e-6f && child->priority() > best->priority())) {
            best = child;
            bestQuality = quality;
        }
    }
    VirtualCameraBase* live = switcher_.live();
    const bool liveUsable = live && live->isActiveAndEnabled();
    if (!best) {
        // The live child holds only while enabled; after that the first child steps in, clear shot
        // or not.
        best = liveUsable ? live : (children_.empty() ? nullptr : children_.front());
    }
    // No previous frame: the first pick is a cut.
    switcher_.Select(best, deltaTime < 0.0f ? CameraBlendDefinition{BlendStyle::Cut, 0.0f, {}} : blend);
    if (switcher_.Update(worldUp, deltaTime)) {
        state_ = switcher_.output();
    } else {
        // With no live child, the shot is this object's own pose with the last field of view.
        state_ = CameraState::At(transform().position(), transform().rotation(), state_.fieldOfView);
    }
}

}  // namespace canopy
