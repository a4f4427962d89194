/*
 * Places one transform per frame from three inputs: the rest placement taken in Awake, the
 * animator's current state, and its normalised time. LateUpdate gets the target placement from
 * Evaluate and, after a state change, blends to it from where the transform stood at the change.
 * Evaluate itself knows nothing of the blend, so equal inputs give equal results for the same rest
 * and poses. The rest of the code converts poses to and from JSON and registers the fields.
 */
#include "platform/animation/state_pose.h"

#include <cmath>
#include <numbers>

#include "platform/animation/animator.h"
#include "platform/content/type_registry.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace canopy {

void StatePose::Awake() {
    // Every later placement is an offset from these two values, so the part must stand at rest
    // when Awake runs. LateUpdate overwrites the transform, and rest could not be read back from
    // it afterwards.
    restPosition_ = transform().localPosition();
    restRotation_ = transform().localRotation();
    animator_ = Ref<Animator>(GetComponentInParent<Animator>());
}

void StatePose::Evaluate(const std::string& state, float normalizedTime, Vector3& position,
                         Quaternion& rotation) const {
    position = restPosition_;
    rotation = restRotation_;
    // The first pose naming the state wins and later duplicates are ignored; with no match the
    // rest placement set above stands.
    for (const Pose& p : poses) {
        if (p.state != state) {
            continue;
        }
        // With cycles 1 and phase 0, time 0.25 gives sin(90 degrees) = 1, so a swing of 45 adds 45
        // degrees. Phase 0.5 at the same time gives -1, hence -45: the opposite leg.
        const float s = std::sin(2.0f * std::numbers::pi_v<float> * (normalizedTime * p.cycles + p.phase));
        position = restPosition_ + p.position + p.positionSwing * s;
        rotation = restRotation_ * Quaternion::Euler(p.rotation + p.swing * s);
        return;
    }
}

void StatePose::LateUpdate() {
    if (!animator_) {
        return;
    }
    const std::string& state = animator_->currentStateName();
    Transform& t = transform();
    // lastState_ starts empty, so the first update in a named state counts as a change too and
    // eases in from the current placement.
    if (state != lastState_) {
        // Ease from wherever the part is now, mid-swing or mid-blend.
        fromPosition_ = t.localPosition();
        fromRotation_ = t.localRotation();
        lastState_ = state;
        // A blendTime of zero or less starts at 1, which skips the blend and its division below.
        blend_ = blendTime > 0.0f ? 0.0f : 1.0f;
    }
    Vector3 position;
    Quaternion rotation;
    Evaluate(state, animator_->currentNormalizedTime(), position, rotation);
    if (blend_ < 1.0f) {
        // With blendTime 0.15 and frames of 0.05 s the blend runs through about 1/3, 2/3 and 1.
        // The target is evaluated anew each frame, so the part eases toward a pose that is already
        // swinging.
        blend_ = std::min(1.0f, blend_ + Time::deltaTime() / blendTime);
        position = Vector3::Lerp(fromPosition_, position, blend_);
        rotation = Quaternion::Slerp(fromRotation_, rotation, blend_);
    }
    t.SetLocalPositionAndRotation(position, rotation);
}

// --- content: {"poses": [{"state": "Run", "swing": [40, 0, 0], ...}], "blendTime": 0.15} ---

template <>
struct FieldTraits<StatePose::Pose> {
    static constexpr FieldKind kKind = FieldKind::Map;
    static constexpr bool kHasReferences = false;
    static Json Write(const StatePose::Pose& p, WriteContext& ctx) {
        // These keys must match the ones Read accepts, since it fails on any other.
        return {{"state", p.state},
                {"position", FieldTraits<Vector3>::Write(p.position, ctx)},
                {"rotation", FieldTraits<Vector3>::Write(p.rotation, ctx)},
                {"swing", FieldTraits<Vector3>::Write(p.swing, ctx)},
                {"positionSwing", FieldTraits<Vector3>::Write(p.positionSwing, ctx)},
                {"cycles", p.cycles},
                {"phase", p.phase}};
    }
    static void Read(const Json& j, StatePose::Pose& p, ReadContext& ctx) {
        if (!j.is_object()) {
            ctx.Fail("expected a pose {\"state\": ..., \"rotation\": [x, y, z], ...}");
        }
        // Only keys that are present are assigned; a missing one leaves the member as it was, such
        // as cycles at 1 in a new pose.
        for (auto it = j.begin(); it != j.end(); ++it) {
            ReadScope at(ctx, std::string_view(it.key()));
            const std::string& k = it.key();
            if (k == "state") {
                FieldTraits<std::string>::Read(it.value(), p.state, ctx);
            } else if (k == "position") {
                FieldTraits<Vector3>::Read(it.value(), p.position, ctx);
            } else if (k == "rotation") {
                FieldTraits<Vector3>::Read(it.value(), p.rotation, ctx);
            } else if (k == "swing") {
                FieldTraits<Vector3>::Read(it.value(), p.swing, ctx);
            } else if (k == "positionSwing") {
                FieldTraits<Vector3>::Read(it.value(), p.positionSwing, ctx);
            } else if (k == "cycles") {
                FieldTraits<float>::Read(it.value(), p.cycles, ctx);
            } else if (k == "phase") {
                FieldTraits<float>::Read(it.value(), p.phase, ctx);
            } else {
                ctx.Fail(
                    "unknown key in a pose (expected state, position, rotation, swing, positionSwing, "
                    "cycles, "
                    "phase)");
            }
        }
    }
    // A pose holds no object references, as kHasReferences says, so there is nothing to remap.
    static void Remap(StatePose::Pose&, const RemapTable&) {}
};

CANOPY_REGISTER_TYPE(StatePose, "StatePose") {
    type.Field("poses", &StatePose::poses);
    type.Field("blendTime", &StatePose::blendTime);
}

}  // namespace canopy
