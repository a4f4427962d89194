#include "platform/camera/camera_state.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace canopy::testing {
namespace {

// Two shots of a runner: from behind and above, and from in front and to the side (the finish
// camera's), the first aiming a few degrees off its target as a damped aim lags.
struct TwoShots {
    Vector3 runner{0.3f, 1.0f, 150.0f};
    CameraState behind;
    CameraState front;

    TwoShots() {
        behind.position = runner + Vector3{0.0f, 4.5f, -8.0f};
        behind.lookAt = runner;
        behind.hasLookAt = true;
        behind.rotation =
            Quaternion::LookRotation(runner - behind.position) * Quaternion::AngleAxis(4.0f, Vector3::up());
        behind.fieldOfView = 55.0f;
        front.position = runner + Vector3{6.0f, 3.0f, 9.0f};
        front.lookAt = runner + Vector3{0.0f, 0.4f, 0.0f};
        front.hasLookAt = true;
        front.rotation = Quaternion::LookRotation(front.lookAt - front.position);
        front.fieldOfView = 50.0f;
    }
};

float OffTarget(const CameraState& s) {
    return Vector3::Angle(s.rotation * Vector3::forward(), s.lookAt - s.position);
}

TEST(CameraStateLerp, ABlendBetweenShotsOfATargetKeepsItWhereBothFrameIt) {
    for (const BlendHint hint : {BlendHint::Straight, BlendHint::AroundTarget}) {
        SCOPED_TRACE(static_cast<int>(hint));
        TwoShots shots;
        shots.front.blendHint = hint;
        // The ends are the shots themselves, lag and all.
        const CameraState start = CameraState::Lerp(shots.behind, shots.front, 0.0f);
        const CameraState end = CameraState::Lerp(shots.behind, shots.front, 1.0f);
        EXPECT_LT((start.position - shots.behind.position).magnitude(), 1e-4f);
        EXPECT_LT(Quaternion::Angle(start.rotation, shots.behind.rotation), 0.05f);
        EXPECT_LT((end.position - shots.front.position).magnitude(), 1e-4f);
        EXPECT_LT(Quaternion::Angle(end.rotation, shots.front.rotation), 0.05f);
        // On the way the aim is off the target by no more than the lag being blended out (a slerp
        // of the two rotations alone looks well past it half way round).
        for (int i = 0; i <= 20; ++i) {
            const float t = static_cast<float>(i) / 20.0f;
            const CameraState s = CameraState::Lerp(shots.behind, shots.front, t);
            EXPECT_LT(OffTarget(s), 4.0f * (1.0f - t) + 0.05f) << "t " << t;
            EXPECT_FLOAT_EQ(s.fieldOfView, 55.0f - 5.0f * t);
        }
    }
}

TEST(CameraStateLerp, RoundTheTargetTheEyeKeepsItsDistanceAndTurnsEvenly) {
    TwoShots shots;
    shots.front.blendHint = BlendHint::AroundTarget;
    const float nearer = std::min((shots.behind.position - shots.behind.lookAt).magnitude(),
                                  (shots.front.position - shots.front.lookAt).magnitude());
    constexpr int kSteps = 60;
    float largestTurn = 0.0f;
    float totalTurn = 0.0f;
    CameraState last = shots.behind;
    for (int i = 1; i <= kSteps; ++i) {
        const CameraState s =
            CameraState::Lerp(shots.behind, shots.front, static_cast<float>(i) / static_cast<float>(kSteps));
        EXPECT_GE((s.position - s.lookAt).magnitude(), nearer - 1e-3f) << "step " << i;
        EXPECT_GT(s.position.x, shots.runner.x - 1e-3f) << "it goes round the side the front shot is on";
        const float turn = Quaternion::Angle(last.rotation, s.rotation);
        largestTurn = std::max(largestTurn, turn);
        totalTurn += turn;
        last = s;
    }
    EXPECT_LT(largestTurn, 1.5f * totalTurn / kSteps);
    // The straight way cuts across, close by the runner, where the aim must whip round.
    const CameraState across = CameraState::Lerp(shots.behind, TwoShots().front, 0.5f);
    EXPECT_LT((across.position - across.lookAt).magnitude(), 0.7f * nearer);
}

TEST(CameraStateLerp, WithoutATargetOnBothSidesRotationsSlerpAndPositionsLerp) {
    TwoShots shots;
    shots.front.blendHint = BlendHint::AroundTarget;
    shots.behind.hasLookAt = false;
    const CameraState s = CameraState::Lerp(shots.behind, shots.front, 0.25f);
    EXPECT_FALSE(s.hasLookAt);
    EXPECT_LT((s.position - Vector3::Lerp(shots.behind.position, shots.front.position, 0.25f)).magnitude(),
              1e-4f);
    EXPECT_LT(
        Quaternion::Angle(s.rotation, Quaternion::Slerp(shots.behind.rotation, shots.front.rotation, 0.25f)),
        0.01f);
}

}  // namespace
}  // namespace canopy::testing
