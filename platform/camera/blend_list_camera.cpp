/*
 * Runs a clock over the list of instructions, and when one's time is up hands the next one's
 * camera to the switcher, whose output becomes this camera's state. Enabling rewinds the clock and
 * the switcher together, so the next update starts from the first shot. With an empty list, or
 * when the switcher has no output, the state comes from this object's own transform.
 */
#include "platform/camera/blend_list_camera.h"

#include "platform/content/record.h"
#include "platform/content/type_registry.h"

namespace canopy {

CANOPY_DESCRIBE_RECORD(BlendListCamera::Instruction) {
    record.Field("camera", &Instruction::camera)
        .Field("hold", &Instruction::hold)
        .Field("blend", &Instruction::blend);
}

CANOPY_REGISTER_TYPE(BlendListCamera, "BlendListCamera") {
    type.Base<VirtualCameraBase>()
        .Field("instructions", &BlendListCamera::instructions)
        .Field("loop", &BlendListCamera::loop);
}

void BlendListCamera::OnEnable() {
    VirtualCameraBase::OnEnable();
    switcher_.Reset();
    current_ = -1;
    elapsed_ = 0.0f;
    currentStart_ = 0.0f;
}

// A negative hold counts as zero, so it cannot end an instruction before its blend is over.
float BlendListCamera::Hold(std::size_t i) const {
    return instructions[i].hold > 0.0f ? instructions[i].hold : 0.0f;
}

const CameraBlendDefinition& BlendListCamera::BlendInto(std::size_t i) const {
    return instructions[i].blend;
}

void BlendListCamera::Enter(std::size_t i, bool cut) {
    current_ = static_cast<int>(i);
    VirtualCameraBase* camera = instructions[i].camera.Get();
    if (!camera || !camera->isActiveAndEnabled()) {
        return;  // a missing camera takes its time; the previous shot stays
    }
    switcher_.Select(camera, cut ? CameraBlendDefinition{BlendStyle::Cut, 0.0f, {}} : BlendInto(i));
}

void BlendListCamera::InternalUpdateCameraState(Vector3 worldUp, float deltaTime) {
    const std::size_t count = instructions.size();
    if (count == 0) {
        state_ = CameraState::At(transform().position(), transform().rotation(), state_.fieldOfView);
        return;
    }
    // A negative deltaTime restarts the list with a cut, just as the first update after enabling
    // does.
    if (current_ < 0 || deltaTime < 0.0f) {
        elapsed_ = 0.0f;
        currentStart_ = 0.0f;
        Enter(0, true);
    } else {
        elapsed_ += deltaTime;
        // At most one pass over the list a frame, so zero-length instructions cannot spin.
        for (std::size_t steps = 0; steps < count; ++steps) {
            const auto i = static_cast<std::size_t>(current_);
            // The first shot cuts in, so its blend takes no time until a loop has moved
            // currentStart_ above zero. A later shot that starts at 3 s with a 1 s blend and a 2 s
            // hold ends at 6 s.
            const bool blendsIn = current_ > 0 || currentStart_ > 0.0f;
            const float end = currentStart_ + (blendsIn ? BlendInto(i).Duration() : 0.0f) + Hold(i);
            const bool last = i + 1 == count;
            if (elapsed_ < end) {
                break;
            }
            if (last && !loop) {
                // Holding the last shot for good: no time builds up to be caught up on later.
                elapsed_ = end;
                break;
            }
            // The next shot starts at the exact end, not at elapsed_, so overshoot carries over:
            // with end 2.0 and elapsed_ 2.1 it is already 0.1 s in.
            currentStart_ = end;
            Enter(last ? 0 : i + 1, false);
        }
    }
    if (switcher_.Update(worldUp, deltaTime)) {
        state_ = switcher_.output();
    } else {
        state_ = CameraState::At(transform().position(), transform().rotation(), state_.fieldOfView);
    }
}

}  // namespace canopy
