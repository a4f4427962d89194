/*
 * Checks which virtual camera a brain makes live and how the picture moves from one to the next.
 * Virtual cameras compete by priority; the brain writes the result to the Camera on its own
 * object, and a change of winner starts a blend taken from the custom list or the default. The
 * winner is chosen when a frame runs, so tests change a priority and then step a frame, in which a
 * timed blend stands at its own time 0. The last test runs one moving scene at two frame rates and
 * compares the shots.
 */
#include "platform/camera/camera_brain.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/camera/camera.h"
#include "platform/camera/virtual_camera.h"
#include "platform/content/content.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "tests/support/engine_fixture.h"

namespace canopy::testing {
namespace {

// Moves its object along +x at a fixed speed of game time.
class Mover : public Behaviour {
public:
    Vector3 velocity{3.0f, 0.0f, 1.0f};

protected:
    // Scaling by the frame's time makes the distance independent of the frame rate: at x speed 3,
    // 60 frames of 1/60 s and 30 of 1/30 s both move 3 units.
    void Update() override { transform().SetPosition(transform().position() + velocity * Time::deltaTime()); }
};

// Moves its object in LateUpdate, as late per-frame logic does.
class LateMover : public Behaviour {
protected:
    // A whole unit each frame, so a shot computed before this step would trail by 1, far beyond
    // the test's tolerance.
    void LateUpdate() override {
        transform().SetPosition(transform().position() + Vector3{1.0f, 0.0f, 0.0f});
    }
};

// Sets up a main camera with a one-second linear blend, so the share of the way covered equals the
// seconds elapsed. A test that calls RestartEngine must make a new main camera and assign camera
// and brain again before using them.
class CameraBrainTest : public EngineFixture {
protected:
    CameraBrainTest() {
        SceneObject& o = SceneObject::Create("Main Camera");
        camera = &o.AddComponent<Camera>();
        brain = &o.AddComponent<CameraBrain>();
        SetBlend(BlendStyle::Linear, 1.0f);
    }

    void SetBlend(BlendStyle style, float time) { brain->SetDefaultBlend({style, time, {}}); }

    // A camera that stays where it is put and looks along +z.
    VirtualCamera& Still(const char* name, Vector3 position, int priority, float fov = 60.0f) {
        SceneObject& o = SceneObject::Create(name);
        o.transform().SetPosition(position);
        auto& v = o.AddComponent<VirtualCamera>();
        v.SetPriority(priority);
        v.fieldOfView = fov;
        return v;
    }

    // Reads the rendering camera, so it shows what the brain wrote and not where a virtual camera
    // stands.
    Vector3 Shot() const { return camera->transform().position(); }

    // Neither pointer owns its component; both belong to the scene object made in the constructor
    // or, after a restart, by the test.
    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
};

TEST_F(CameraBrainTest, HighestPriorityIsLiveAndTheMostRecentlyEnabledWinsTies) {
    // With a cut the shot reaches the winner in the same frame, so its position tells which camera
    // won.
    SetBlend(BlendStyle::Cut, 0.0f);
    VirtualCamera& low = Still("low", {1, 0, 0}, 5);
    VirtualCamera& high = Still("high", {2, 0, 0}, 10);
    VirtualCamera& tie = Still("tie", {3, 0, 0}, 10);
    Frame();
    EXPECT_EQ(brain->ActiveVirtualCamera(), &tie);
    EXPECT_FLOAT_EQ(Shot().x, 3.0f);

    high.SetEnabled(false);
    high.SetEnabled(true);  // enabled again: now the most recent of the two at 10
    Frame();
    EXPECT_EQ(brain->ActiveVirtualCamera(), &high);

    // The two leaders drop out in different ways: one falls below low's priority of 5, the other
    // has its object switched off.
    high.SetPriority(-1);
    tie.sceneObject().SetActive(false);
    Frame();
    EXPECT_EQ(brain->ActiveVirtualCamera(), &low);
    EXPECT_FLOAT_EQ(Shot().x, 1.0f);
}

TEST_F(CameraBrainTest, WritesPositionRotationAndFieldOfViewAfterLateUpdate) {
    SceneObject& target = SceneObject::Create("target");
    target.AddComponent<LateMover>();
    VirtualCamera& v = Still("v", {}, 10, 35.0f);
    v.SetFollow(&target.transform());
    v.SetLookAt(&target.transform());
    v.followOffset = {0, 0, -5};
    // Without damping the shot sits exactly at the offset; any lag would hide whether it used this
    // frame's target position.
    v.positionDamping = {};
    v.aimDamping = 0.0f;
    Frame();
    Frame();
    // The target moved in this frame's LateUpdate and the shot already follows it.
    EXPECT_NEAR(Shot().x, target.transform().position().x, 1e-4f);
    EXPECT_NEAR(Shot().z, -5.0f, 1e-4f);
    const Vector3 forward = camera->transform().forward();
    // The eye is straight behind the target on z, so looking at it means looking along +z.
    EXPECT_NEAR(forward.z, 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 35.0f);
}

TEST_F(CameraBrainTest, BlendProgressRunsOnGameTimeOrRealTime) {
    struct Case {
        bool ignoreTimeScale;
        float timeScale;
        float secondsPerFrame;  // of the blend's clock
    };
    // The last number is the time scale times 1/60, or plain 1/60 when the scale is ignored. After
    // 30 frames a scale of 0.5 gives 0.25 s and x = 2.5, the same scale ignored gives 0.5 s and x
    // = 5, and a scale of 0 keeps x at 0.
    for (const Case c : {Case{false, 1.0f, 1.0f / 60}, Case{false, 0.5f, 0.5f / 60},
                         Case{true, 0.5f, 1.0f / 60}, Case{false, 0.0f, 0.0f}}) {
        SCOPED_TRACE(::testing::Message()
                     << "ignoreTimeScale " << c.ignoreTimeScale << " timeScale " << c.timeScale);
        RestartEngine();
        SceneObject& o = SceneObject::Create("Main Camera");
        camera = &o.AddComponent<Camera>();
        brain = &o.AddComponent<CameraBrain>();
        brain->SetIgnoreTimeScale(c.ignoreTimeScale);
        SetBlend(BlendStyle::Linear, 1.0f);
        Still("from", {0, 0, 0}, 10);
        VirtualCamera& to = Still("to", {10, 0, 0}, 5);
        Frame();
        // Changed only after a first frame has made "from" live, so the scale affects the blend
        // and not the first choice.
        Time::SetTimeScale(c.timeScale);
        to.SetPriority(20);
        Frame();  // the blend starts, at its own time 0
        ASSERT_TRUE(brain->IsBlending() || c.secondsPerFrame > 0.0f);
        EXPECT_NEAR(Shot().x, 0.0f, 1e-4f);
        for (int frame = 1; frame <= 30; ++frame) {
            Frame();
            const float elapsed = static_cast<float>(frame) * c.secondsPerFrame;
            if (elapsed < 1.0f) {
                ASSERT_NE(brain->ActiveBlend(), nullptr);
                EXPECT_NEAR(brain->ActiveBlend()->TimeInBlend(), elapsed, 1e-4f);
                EXPECT_EQ(brain->ActiveBlend()->CamB(), &to);
            }
            EXPECT_NEAR(Shot().x, 10.0f * std::min(elapsed, 1.0f), 2e-3f) << "frame " << frame;
        }
    }
}

TEST_F(CameraBrainTest, StylesShapeTheBlendAndCutsJumpAtOnce) {
    struct Case {
        BlendStyle style;
        float time;
        float halfway;  // share of the way after half the blend time
    };
    // HardIn's 0.125 is 0.5 cubed and HardOut's 0.875 is its mirror, 1 - 0.125. A share of 1 marks
    // the cases that must not blend at all: a cut, whatever its time, and a linear blend of 0
    // seconds.
    for (const Case c : {Case{BlendStyle::Linear, 1.0f, 0.5f}, Case{BlendStyle::EaseInOut, 1.0f, 0.5f},
                         Case{BlendStyle::EaseIn, 1.0f, 0.375f}, Case{BlendStyle::HardIn, 1.0f, 0.125f},
                         Case{BlendStyle::HardOut, 1.0f, 0.875f}, Case{BlendStyle::Cut, 1.0f, 1.0f},
                         Case{BlendStyle::Linear, 0.0f, 1.0f}}) {
        SCOPED_TRACE(static_cast<int>(c.style));
        RestartEngine();
        SceneObject& o = SceneObject::Create("Main Camera");
        camera = &o.AddComponent<Camera>();
        brain = &o.AddComponent<CameraBrain>();
        SetBlend(c.style, c.time);
        Still("from", {0, 0, 0}, 10);
        VirtualCamera& to = Still("to", {10, 0, 0}, 5);
        // Quarter-second steps are exact in binary, so the blend meets its half and its end
        // without rounding: the switch frame is time 0, two more frames make 0.5 s and another two
        // make 1 s.
        Frame(0.25);
        to.SetPriority(20);
        Frame(0.25);
        if (c.halfway == 1.0f) {
            EXPECT_FALSE(brain->IsBlending());
            EXPECT_NEAR(Shot().x, 10.0f, 1e-4f);  // in the frame of the switch
            continue;
        }
        Frames(2, 0.25);
        EXPECT_NEAR(Shot().x, 10.0f * c.halfway, 1e-3f);
        Frames(2, 0.25);
        EXPECT_NEAR(Shot().x, 10.0f, 1e-4f);
        EXPECT_FALSE(brain->IsBlending());
    }
}

// A runner followed from behind, then by a camera in front of it (the finish camera's switch):
// the blend keeps it in the middle of the picture all the way, and round the runner the eye
// neither comes close to it nor turns much faster in one frame than on average.
TEST_F(CameraBrainTest, ABlendBetweenCamerasOfOneTargetKeepsItInThePicture) {
    // Both hints must keep the runner in view; only AroundTarget is also held to a distance and an
    // even turn.
    for (const BlendHint hint : {BlendHint::Straight, BlendHint::AroundTarget}) {
        SCOPED_TRACE(static_cast<int>(hint));
        RestartEngine();
        SceneObject& o = SceneObject::Create("Main Camera");
        camera = &o.AddComponent<Camera>();
        brain = &o.AddComponent<CameraBrain>();
        SetBlend(BlendStyle::EaseInOut, 1.0f);
        SceneObject& runner = SceneObject::Create("runner");
        runner.AddComponent<Mover>().velocity = {0.0f, 0.0f, 6.0f};
        VirtualCamera& behind = Still("behind", {}, 10);
        behind.followOffset = {0.0f, 4.5f, -8.0f};
        VirtualCamera& front = Still("front", {}, 5);
        // This offset is about 11.2 long and the one behind about 9.2, but the point halfway
        // between them is only about 4.8 from the runner. A straight path may therefore pass close
        // by, while one round the target has to stay beyond 8.
        front.followOffset = {6.0f, 3.0f, 9.0f};
        front.trackedObjectOffset = {0.0f, 0.4f, 0.0f};
        front.SetBlendHint(hint);
        for (VirtualCamera* v : {&behind, &front}) {
            v->SetFollow(&runner.transform());
            v->SetLookAt(&runner.transform());
        }
        // Lets the rear camera follow the moving runner for a while, so the blend starts from a
        // shot in motion.
        Frames(60);
        front.SetPriority(20);
        float largestTurn = 0.0f;
        float totalTurn = 0.0f;
        float nearest = 1e9f;
        // Taken before the switch, so the first turn measured includes any jump in the frame where
        // the blend begins.
        Quaternion last = camera->transform().rotation();
        for (int i = 0; i < 60; ++i) {
            Frame();
            // Viewport coordinates run from 0 to 1, so 0.5, 0.5 is the middle of the picture.
            const Vector3 seen = camera->WorldToViewportPoint(runner.transform().position());
            EXPECT_NEAR(seen.x, 0.5f, 0.1f) << "frame " << i;
            EXPECT_NEAR(seen.y, 0.5f, 0.1f) << "frame " << i;
            const float turn = Quaternion::Angle(last, camera->transform().rotation());
            largestTurn = std::max(largestTurn, turn);
            totalTurn += turn;
            nearest = std::min(nearest, (Shot() - runner.transform().position()).magnitude());
            last = camera->transform().rotation();
        }
        if (hint == BlendHint::AroundTarget) {
            EXPECT_GT(nearest, 8.0f);
            // The total over 60 frames gives the average turn; no single frame may reach twice
            // that.
            EXPECT_LT(largestTurn, 2.0f * totalTurn / 60.0f);
        }
    }
}

TEST_F(CameraBrainTest, CustomBlendsByCameraNameOverrideTheDefault) {
    SetBlend(BlendStyle::Linear, 1.0f);
    // Entries give from, to and blend. The first fits only the pair a to b, the second any camera
    // that hands over to c.
    brain->SetCustomBlends({{"a", "b", {BlendStyle::Cut, 0.0f, {}}},
                            {CameraBrain::kAnyCamera, "c", {BlendStyle::Linear, 4.0f, {}}}});
    VirtualCamera& a = Still("a", {}, 10);
    VirtualCamera& b = Still("b", {}, 5);
    VirtualCamera& c = Still("c", {}, 1);
    EXPECT_EQ(brain->BlendBetween(&a, &b).Duration(), 0.0f);
    EXPECT_EQ(brain->BlendBetween(&b, &c).Duration(), 4.0f);
    // Entries work in one direction: b to a has none, so the default second applies.
    EXPECT_EQ(brain->BlendBetween(&b, &a).Duration(), 1.0f);

    Frame();
    b.SetPriority(20);
    Frame();
    EXPECT_FALSE(brain->IsBlending());
    // c now beats b, and the open entry for c sets the 4 seconds although b is not named in it.
    c.SetPriority(30);
    Frame();
    ASSERT_NE(brain->ActiveBlend(), nullptr);
    EXPECT_FLOAT_EQ(brain->ActiveBlend()->Duration(), 4.0f);
}

TEST_F(CameraBrainTest, ACopiedBrainKeepsItsBlendsAndACustomBlendLeftOpenMatchesAnyCamera) {
    SetBlend(BlendStyle::HardIn, 3.0f);
    CameraBrain::CustomBlend toC;
    toC.to = "c";  // from is left at its default: any camera
    toC.blend = {BlendStyle::Linear, 4.0f, {}};
    brain->SetCustomBlends({toC});
    SceneObject& other = SceneObject::Create("Other Camera");
    // The copy is questioned directly and no frame runs, so what it answers can come only from the
    // copied settings.
    auto* copy = dynamic_cast<CameraBrain*>(Content::CopyComponent(*brain, other));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->defaultBlend().style, BlendStyle::HardIn);
    EXPECT_FLOAT_EQ(copy->defaultBlend().time, 3.0f);
    VirtualCamera& b = Still("b", {}, 5);
    VirtualCamera& c = Still("c", {}, 1);
    EXPECT_FLOAT_EQ(copy->BlendBetween(&b, &c).Duration(), 4.0f);
    // No custom entry leads to b, so the copied default of 3 seconds is used.
    EXPECT_FLOAT_EQ(copy->BlendBetween(&c, &b).Duration(), 3.0f);
}

TEST_F(CameraBrainTest, ABlendThatInterruptsAnotherStartsFromTheShotOnScreen) {
    Still("a", {0, 0, 0}, 10);
    VirtualCamera& b = Still("b", {10, 0, 0}, 5);
    VirtualCamera& c = Still("c", {0, 10, 0}, 1);
    Frame();
    b.SetPriority(20);
    Frame();
    // Half of the one-second blend from a to b, which puts the shot near x = 5 when c takes over.
    Frames(30);
    const Vector3 before = Shot();
    ASSERT_GT(before.x, 1.0f);
    c.SetPriority(30);
    Frame();
    // At time 0 of the new blend the picture must not move. Starting from b's own place would make
    // x jump to 10.
    EXPECT_NEAR(Shot().x, before.x, 1e-4f);
    EXPECT_NEAR(Shot().y, before.y, 1e-4f);
    ASSERT_NE(brain->ActiveBlend(), nullptr);
    // The blend still names b as its outgoing camera, although the shot it starts from was only
    // partway to b.
    EXPECT_EQ(brain->ActiveBlend()->CamA(), &b);
    Frames(60);
    EXPECT_NEAR(Shot().y, 10.0f, 1e-4f);
    EXPECT_NEAR(Shot().x, 0.0f, 1e-4f);
}

TEST_F(CameraBrainTest, WithoutVirtualCamerasTheRenderingCameraIsLeftAlone) {
    camera->transform().SetPosition({4, 5, 6});
    VirtualCamera& v = Still("v", {1, 1, 1}, 10);
    // With its object inactive the camera is no candidate, so the brain has none and must leave
    // the position set above untouched.
    v.sceneObject().SetActive(false);
    Frame();
    EXPECT_EQ(Shot(), (Vector3{4, 5, 6}));
    EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
}

// Damping of a moving target and a blend between two following cameras, run at two frame rates.
CameraState RunShot(EngineFixture& fixture, double frameSeconds, int frames,
                    void (*frame)(EngineFixture&, double)) {
    // Builds the whole scene itself, so each run needs a fresh engine and must not share the
    // fixture's cameras with another run.
    SceneObject& o = SceneObject::Create("Main Camera");
    o.AddComponent<Camera>();
    auto& brain = o.AddComponent<CameraBrain>();
    brain.SetDefaultBlend({BlendStyle::EaseInOut, 1.5f, {}});
    SceneObject& target = SceneObject::Create("target");
    target.AddComponent<Mover>();
    // Both cameras share target and damping and differ in offset and priority, so a blend between
    // them mixes two shots that are each still catching up.
    auto make = [&](const char* name, Vector3 offset, int priority) -> VirtualCamera& {
        auto& v = SceneObject::Create(name).AddComponent<VirtualCamera>();
        v.SetFollow(&target.transform());
        v.SetLookAt(&target.transform());
        v.followOffset = offset;
        v.positionDamping = {0.5f, 1.0f, 2.0f};
        v.aimDamping = 0.7f;
        v.SetPriority(priority);
        return v;
    };
    make("near", {0, 2, -5}, 10);
    VirtualCamera& far = make("far", {4, 6, -12}, 5);
    // Both runs switch at the same moment; only what follows runs at their own frame rate.
    frame(fixture, 1.0 / 60.0);
    far.SetPriority(20);
    frame(fixture, 1.0 / 60.0);
    // Callers choose frames times frameSeconds to be the same; 60 x 1/60 and 30 x 1/30 are both 1
    // second. That is less than the 1.5 second blend, so the states are compared while blending
    // and damping are both still at work.
    for (int i = 0; i < frames; ++i) {
        frame(fixture, frameSeconds);
    }
    // Returned by value, so the result outlives the engine restart that follows the first run.
    return brain.CurrentCameraState();
}

// Gives RunShot, a free function, a way to step frames through a plain function pointer; that is
// why Step is static and takes the fixture as an argument.
class CameraFrameRateTest : public EngineFixture {
public:
    static void Step(EngineFixture& f, double seconds) {
        // The downcast holds only because the test hands RunShot its own fixture, which is of this
        // class.
        static_cast<CameraFrameRateTest&>(f).Frame(seconds);
    }
};

TEST_F(CameraFrameRateTest, TheSameShotAtSixtyAndAtThirtyFramesASecond) {
    const CameraState fast = RunShot(*this, 1.0 / 60.0, 60, &Step);
    // Clears away the first run, so the second starts from the same empty scene.
    RestartEngine();
    const CameraState slow = RunShot(*this, 1.0 / 30.0, 30, &Step);
    // The tolerances allow for small differences from stepping at another rate; the shots need to
    // be close, not identical.
    EXPECT_NEAR(fast.position.x, slow.position.x, 0.05f);
    EXPECT_NEAR(fast.position.y, slow.position.y, 0.05f);
    EXPECT_NEAR(fast.position.z, slow.position.z, 0.05f);
    EXPECT_LT(Quaternion::Angle(fast.rotation, slow.rotation), 0.5f);
}

}  // namespace
}  // namespace canopy::testing
