#pragma once
// StatePose: moves one part of a figure (a leg, an arm, the umbrella) by the animator state its
// figure is in, so that a character made of primitives shows every state without authored clips.
// Each pose names a state and gives an offset from the part's rest placement plus a swing, a sine
// over the state's cycle (the animator's normalised time):
//
//   {"type": "StatePose", "fields": {"poses": [
//       {"state": "Run", "rotation": [0, 0, 0], "swing": [45, 0, 0], "cycles": 1, "phase": 0.5},
//       {"state": "Fly", "rotation": [-150, 0, 0], "position": [0, 0.1, 0]}]}}
//
// The animator is the nearest one up the hierarchy. A state without a pose puts the part at rest.
// Changing state eases from the old placement to the new over `blendTime` seconds (game time), so
// a fall does not snap.

#include <string>
#include <vector>

#include "platform/content/serializable.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace canopy {

class Animator;

class StatePose : public Behaviour {
    CANOPY_SERIALIZABLE(StatePose);

public:
    struct Pose {
        std::string state;
        Vector3 position{};       // offset from rest, local units
        Vector3 rotation{};       // Euler degrees on top of the rest rotation
        Vector3 swing{};          // Euler degrees of the swing's amplitude
        Vector3 positionSwing{};  // local units of the bob's amplitude
        float cycles = 1.0f;      // swings per state cycle
        float phase = 0.0f;       // 0..1 of a swing (0.5 for the opposite leg)
    };

    std::vector<Pose> poses;
    float blendTime = 0.15f;

    // The pose placement for a state at a normalised time (rest when the state has no pose).
    void Evaluate(const std::string& state, float normalizedTime, Vector3& position,
                  Quaternion& rotation) const;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    Ref<Animator> animator_;
    Vector3 restPosition_{};
    Quaternion restRotation_ = Quaternion::identity();
    std::string lastState_;
    Vector3 fromPosition_{};
    Quaternion fromRotation_ = Quaternion::identity();
    float blend_ = 1.0f;  // 0 at a state change, 1 when the new pose has taken over
};

}  // namespace canopy
