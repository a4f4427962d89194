/*
 * Checks that a part of a figure takes the pose matching the state its parent's animator is
 * playing. The animator sits on the figure and the posed leg is its child; tests play a state,
 * step frames and read the leg's local transform, or ask for a pose at a given time without
 * playing anything. Offsets add to the leg's starting position, and a state without a pose leads
 * back to it.
 */
#include "platform/animation/state_pose.h"

#include <gtest/gtest.h>

#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "tests/support/engine_fixture.h"

namespace canopy::testing {
namespace {

class StatePoseTest : public EngineFixture {
protected:
    void SetUp() override {
        controller_ = std::make_unique<AnimatorController>();
        controller_->states = {
            {"Idle", 1.0f, 1.0f, true, {}}, {"Run", 0.5f, 1.0f, true, {}}, {"Fly", 1.0f, 1.0f, true, {}}};
        SceneObject& figure = SceneObject::Create("Figure");
        animator_ = &figure.AddComponent<Animator>();
        animator_->SetRuntimeAnimatorController(Ref<AnimatorController>(controller_.get()));
        SceneObject& leg = SceneObject::Create("Leg", &figure.transform());
        leg.transform().SetLocalPosition({0.1f, 0.8f, 0});
        pose_ = &leg.AddComponent<StatePose>();
        // Run swings 40 degrees and 0.1 up about rest, starting a quarter cycle in; Fly holds a
        // fixed offset of 0.2 up and -30 degrees.
        pose_->poses = {{"Run", {}, {}, {40, 0, 0}, {0, 0.1f, 0}, 1.0f, 0.25f},
                        {"Fly", {0, 0.2f, 0}, {-30, 0, 0}, {}, {}, 1.0f, 0.0f}};
        pose_->blendTime = 0.1f;
        leg_ = &leg.transform();
    }
    [[nodiscard]] float Pitch() const {
        // Euler angles can read back as 0..360, so 330 is turned into -30 to compare with signed
        // pitches.
        const float x = leg_->localEulerAngles().x;
        return x > 180.0f ? x - 360.0f : x;
    }

    std::unique_ptr<AnimatorController> controller_;
    Animator* animator_ = nullptr;
    StatePose* pose_ = nullptr;
    Transform* leg_ = nullptr;
};

TEST_F(StatePoseTest, RunningSwingsThePartOverTheStateCycle) {
    animator_->Play("Run");
    Frames(20);  // past the blend
    float lowest = 1e9f;
    float highest = -1e9f;
    for (int i = 0; i < 30; ++i) {  // one 0.5 s cycle
        Frame();
        lowest = std::min(lowest, Pitch());
        highest = std::max(highest, Pitch());
        EXPECT_NEAR(leg_->localPosition().x, 0.1f, 1e-4f);
    }
    EXPECT_NEAR(highest, 40.0f, 2.0f);
    EXPECT_NEAR(lowest, -40.0f, 2.0f);
}

TEST_F(StatePoseTest, AStateChangeEasesIntoTheNewPoseAndAnUnposedStateIsRest) {
    animator_->Play("Fly");
    Frame();
    EXPECT_GT(Pitch(), -30.0f + 1.0f);  // still on its way
    Frames(10);
    EXPECT_NEAR(Pitch(), -30.0f, 0.1f);
    // The rest height 0.8 plus Fly's 0.2.
    EXPECT_NEAR(leg_->localPosition().y, 1.0f, 1e-4f);

    animator_->Play("Idle");  // no pose: back to where content put it
    Frames(10);
    EXPECT_NEAR(Pitch(), 0.0f, 0.1f);
    EXPECT_NEAR(leg_->localPosition().y, 0.8f, 1e-4f);
}

TEST_F(StatePoseTest, EvaluateGivesThePoseAtAnyTime) {
    Vector3 p;
    Quaternion q;
    // A quarter into a sine cycle the swing is at full size: pitch 40, and height 0.8 + 0.1 = 0.9.
    pose_->Evaluate("Run", 0.0f, p, q);  // phase 0.25: the swing's peak
    EXPECT_NEAR(q.eulerAngles().x, 40.0f, 0.1f);
    EXPECT_NEAR(p.y, 0.9f, 1e-4f);
    // No pose is named Swim, so the result is the rest position whatever the time.
    pose_->Evaluate("Swim", 0.3f, p, q);
    EXPECT_EQ(p, Vector3(0.1f, 0.8f, 0));
}

}  // namespace
}  // namespace canopy::testing
