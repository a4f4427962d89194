/*
 * Checks how a transition raises the incoming camera's priority, reports its progress and calls
 * back, and how the blend it causes in the brain can be re-timed. Two timings run side by side:
 * progression and the callback follow real time from Play, while the brain's blend has a duration
 * of its own. UpdateDuration changes the blend and leaves the callback where it was. Several tests
 * first make A live and then go to B, so there is an outgoing camera to blend from.
 */
#include "quorvel_tools/camera_manager/transition.h"

#include <gtest/gtest.h>

#include "platform/core/time.h"
#include "tests/quorvel_tools/camera_manager/camera_manager_fixture.h"

namespace QuorvelTools::CameraManager::testing {
namespace {

class CameraTransitionTest : public CameraManagerFixture {
protected:
    // B stands ten units along x from A, so the output camera's x shows how far a blend has come.
    CameraTransitionTest() : a(Managed("A")), b(Managed("B", {10, 0, 0})) {}
    ManagedCamera& a;
    ManagedCamera& b;
};

TEST_F(CameraTransitionTest, PlayWithoutAnOutgoingCameraSwitchesOnAndCallsBackBeforeReturning) {
    auto t = Transition::Create(1.0f, canopy::BlendStyle::Linear);
    int calls = 0;
    // With no outgoing camera there is nothing to blend from, so the transition is complete inside
    // Play although its duration is one second.
    t->Play(nullptr, &a, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(t->progression, 1.0f);
    EXPECT_EQ(PriorityOf(a), 1);
    EXPECT_TRUE(a.sceneObject().activeSelf());
    // Play also set the brain's default blend.
    EXPECT_EQ(brain->defaultBlend().time, 1.0f);
    EXPECT_EQ(brain->defaultBlend().style, canopy::BlendStyle::Linear);
}

TEST_F(CameraTransitionTest, TheCallbackComesOnTheFirstFrameOneSecondOfRealTimeAfterPlay) {
    // At half speed, a callback that followed game time would need two real seconds. Both cases
    // expect one.
    for (const float timeScale : {1.0f, 0.5f}) {
        SCOPED_TRACE(timeScale);
        canopy::Time::SetTimeScale(timeScale);
        auto t = Transition::Create(1.0f, canopy::BlendStyle::EaseInOut);
        double calledAt = -1.0;
        const double start = canopy::Time::realtimeSinceStartupAsDouble();
        float lastProgression = 0.0f;
        t->Play(&a, &b, [&] { calledAt = canopy::Time::realtimeSinceStartupAsDouble(); });
        EXPECT_EQ(t->progression, 0.0f);
        // A negative calledAt means that the callback has not come yet. The two-second limit ends
        // the loop if it never does, and the checks below then fail.
        while (calledAt < 0.0 && canopy::Time::realtimeSinceStartupAsDouble() < start + 2.0) {
            Frame();
            EXPECT_GE(t->progression, lastProgression);
            lastProgression = t->progression;
            if (calledAt < 0.0) {
                // With a duration of one second the progression equals the seconds elapsed. It
                // stays linear although the blend style is EaseInOut.
                EXPECT_NEAR(t->progression, canopy::Time::realtimeSinceStartupAsDouble() - start, 1e-4);
            }
        }
        // The small allowance absorbs rounding in the summed frame times. The upper bound admits
        // at most one frame of delay.
        EXPECT_GE(calledAt - start, 1.0 - 1e-9);
        EXPECT_LT(calledAt - start, 1.0 + kFrame);
        EXPECT_EQ(t->progression, 1.0f);
    }
}

TEST_F(CameraTransitionTest, KillCallsTheCallbackOnceWhenAskedAndNothingAfterTheEnd) {
    auto t = Transition::Create(1.0f, canopy::BlendStyle::Linear);
    int calls = 0;
    t->Play(&a, &b, [&] { ++calls; });
    Frames(10);
    // The argument asks for the callback, which comes at once, some way before the end of the
    // blend.
    t->Kill(true);
    EXPECT_EQ(calls, 1);
    Frames(120);
    EXPECT_EQ(calls, 1);  // the watching routine was stopped
    EXPECT_LT(t->progression, 1.0f);
    EXPECT_EQ(PriorityOf(b), 1);  // Kill leaves the priorities as they are

    auto done = Transition::Create(0.0f, canopy::BlendStyle::Linear);
    int doneCalls = 0;
    done->Play(&b, &a, [&] { ++doneCalls; });
    EXPECT_EQ(doneCalls, 1);  // a blend of no length is over inside Play
    done->Kill(true);
    EXPECT_EQ(doneCalls, 1);
}

TEST_F(CameraTransitionTest, UpdateDurationKeepsTheShareDoneAndLeavesTheCallbackTiming) {
    a.Transition();
    Frame();
    int calls = 0;
    // The transition starts inside a frame, and the counts below begin after it. 30 + 4 + 25 = 59
    // frames bring no callback and the 60th does, one second at 60 frames per second.
    DuringNextFrame([&] { b.Transition(1.0f, [&] { ++calls; }); });
    Frames(30);  // half of the blend
    manager->UpdateCurrentTransitionDuration(0.1f, Transition::UpdateDurationTypes::Both);
    canopy::CameraBlend* blend = brain->ActiveBlend();
    ASSERT_NE(blend, nullptr);
    // Half of the blend was done, and that share is kept: 0.05 s of the new 0.1 s. The four frames
    // that follow last about 0.067 s, enough for the remaining 0.05 s.
    EXPECT_NEAR(blend->Duration(), 0.1f, 1e-5f);
    EXPECT_NEAR(blend->TimeInBlend(), 0.05f, 1e-4f);
    Frames(4);
    EXPECT_EQ(brain->ActiveBlend(), nullptr);
    EXPECT_NEAR(camera->transform().position().x, 10.0f, 1e-4f);
    EXPECT_EQ(calls, 0);
    Frames(25);
    EXPECT_EQ(calls, 0);
    Frame();
    EXPECT_EQ(calls, 1);  // still one second after Play
}

TEST_F(CameraTransitionTest, ShorterAndLongerApplyOnlyOnTheirSideOfTheTimeLeft) {
    struct Case {
        Transition::UpdateDurationTypes type;
        float duration;
        bool applies;
    };
    // With 0.6 s left, 2.0 counts as longer and 0.3 as shorter, so each type is tried once on
    // either side.
    for (const Case c : {Case{Transition::UpdateDurationTypes::Shorter, 2.0f, false},
                         Case{Transition::UpdateDurationTypes::Longer, 2.0f, true},
                         Case{Transition::UpdateDurationTypes::Shorter, 0.3f, true},
                         Case{Transition::UpdateDurationTypes::Longer, 0.3f, false}}) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.type) << " " << c.duration);
        RestartEngine();
        MakeRig();
        // The fixture's a and b belong to the engine that was just restarted, so each case creates
        // its own pair.
        ManagedCamera& from = Managed("A");
        ManagedCamera& to = Managed("B", {10, 0, 0});
        from.Transition();
        Frame();
        DuringNextFrame([&] { to.Transition(1.0f, nullptr); });
        Frames(24);  // 0.4 s in: 0.6 s left
        manager->UpdateCurrentTransitionDuration(c.duration, c.type);
        canopy::CameraBlend* blend = brain->ActiveBlend();
        ASSERT_NE(blend, nullptr);
        EXPECT_NEAR(blend->Duration(), c.applies ? c.duration : 1.0f, 1e-5f);
        // The share of 0.4 survives a change: 0.8 s of 2.0, or 0.12 s of 0.3. A refused change
        // leaves 0.4 s of the original second.
        EXPECT_NEAR(blend->TimeInBlend(), c.applies ? 0.4f * c.duration : 0.4f, 1e-4f);
    }
}

TEST_F(CameraTransitionTest, UpdateDurationWithoutARunningBlendDoesNothing) {
    manager->UpdateCurrentTransitionDuration(0.1f,
                                             Transition::UpdateDurationTypes::Both);  // no transition yet
    auto t = Transition::Create(1.0f, canopy::BlendStyle::Linear);
    // This transition was never played, so it has no blend to change.
    t->UpdateDuration(0.1f, Transition::UpdateDurationTypes::Both);
    EXPECT_EQ(brain->ActiveBlend(), nullptr);
}

TEST_F(CameraTransitionTest, ACustomCurveShapesTheBrainBlend) {
    a.Transition();
    Frame();
    // Holds at 0 for the first half, then jumps to 1.
    const canopy::AnimationCurve step(
        {{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f, 0.0f}, {0.51f, 1.0f, 0.0f, 0.0f}});
    b.Transition(1.0f, step, nullptr);
    EXPECT_EQ(manager->currentTransition->Style(), canopy::BlendStyle::Custom);
    // The samples fall at about 0.4 s and 0.6 s, on either side of the jump near 0.5, so the
    // camera is first still at A and then fully at B.
    Frames(24);
    EXPECT_NEAR(camera->transform().position().x, 0.0f, 1e-3f);
    Frames(12);
    EXPECT_NEAR(camera->transform().position().x, 10.0f, 1e-3f);
}

}  // namespace
}  // namespace QuorvelTools::CameraManager::testing
