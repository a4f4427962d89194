/*
 * Picks one child camera a frame by the name of the animator's current state and hands it to a
 * switcher, whose output becomes this camera's shot. The children are collected before the choice,
 * because a mapped camera counts only if it is in that list.
 */
#include "platform/camera/state_driven_camera.h"

#include <algorithm>

#include "platform/content/record.h"
#include "platform/content/type_registry.h"

namespace canopy {

CANOPY_REGISTER_TYPE(StateDrivenCamera, "StateDrivenCamera") {
    type.Base<VirtualCameraBase>()
        .Field("animatedTarget", &StateDrivenCamera::animatedTarget)
        .Field("instructions", &StateDrivenCamera::instructions)
        .Field("blend", &StateDrivenCamera::blend);
}

void StateDrivenCamera::OnEnable() {
    VirtualCameraBase::OnEnable();
    switcher_.Reset();
}

VirtualCameraBase* StateDrivenCamera::ChooseChild() const {
    if (const Animator* animator = animatedTarget.Get()) {
        const auto it = instructions.find(animator->currentStateName());
        if (it != instructions.end()) {
            VirtualCameraBase* chosen = it->second.Get();
            // Only a camera of this one's own enabled children can be chosen.
            if (chosen && std::find(children_.begin(), children_.end(), chosen) != children_.end()) {
                return chosen;
            }
        }
    }
    // Also reached when the mapped camera is gone, disabled or not a direct child.
    return children_.empty() ? nullptr : children_.front();
}

void StateDrivenCamera::InternalUpdateCameraState(Vector3 worldUp, float deltaTime) {
    CollectChildCameras(children_);
    // A negative deltaTime asks for a jump, so the switch is a cut; the first update after
    // enabling comes this way.
    switcher_.Select(ChooseChild(),
                     deltaTime < 0.0f ? CameraBlendDefinition{BlendStyle::Cut, 0.0f, {}} : blend);
    if (switcher_.Update(worldUp, deltaTime)) {
        state_ = switcher_.output();
    } else {
        state_ = CameraState::At(transform().position(), transform().rotation(), state_.fieldOfView);
    }
}

}  // namespace canopy
