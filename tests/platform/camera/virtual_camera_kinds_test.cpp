// How each kind of virtual camera chooses or mixes its shot, seen through the brain.
#include <gtest/gtest.h>

#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/camera/blend_list_camera.h"
#include "platform/camera/camera.h"
#include "platform/camera/camera_brain.h"
#include "platform/camera/clear_shot.h"
#include "platform/camera/free_look.h"
#include "platform/camera/mixing_camera.h"
#include "platform/camera/state_driven_camera.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/physics/box_collider.h"
#include "tests/support/engine_fixture.h"

namespace canopy::testing {
namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// One real camera with a brain on the same object, and a target 20 ahead of the origin. Tests add
// virtual cameras, run a frame and read the outcome from the real camera, which the brain drives.
// The pointers don't own anything: the objects belong to the scene.
class VirtualCameraKindsTest : public EngineFixture {
protected:
    VirtualCameraKindsTest() {
        SceneObject& o = SceneObject::Create("Main Camera");
        camera = &o.AddComponent<Camera>();
        brain = &o.AddComponent<CameraBrain>();
        // With a cut of no length, a change of live camera shows in full on the next frame and not
        // as some point along a blend.
        brain->SetDefaultBlend({BlendStyle::Cut, 0.0f, {}});
        target = &SceneObject::Create("target").transform();
        target->SetPosition({0, 0, 20});
    }

    // An undamped camera, on a child object of `parent` when given.
    VirtualCamera& Plain(const char* name, Vector3 position, SceneObject* parent = nullptr) {
        SceneObject& o = SceneObject::Create(name, parent ? &parent->transform() : nullptr);
        // The position is given in world space, so a shot's place doesn't depend on its parent's.
        o.transform().SetPosition(position);
        auto& v = o.AddComponent<VirtualCamera>();
        // With no damping of position or aim the shot reaches its goal in a single frame, and the
        // tests can compare it after one Frame().
        v.positionDamping = {};
        v.aimDamping = 0.0f;
        return v;
    }

    Vector3 Shot() const { return camera->transform().position(); }

    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
    Transform* target = nullptr;
};

TEST_F(VirtualCameraKindsTest, PlainCameraKeepsItsOffsetAndAimsAtTheTarget) {
    VirtualCamera& v = Plain("v", {});
    v.SetFollow(target);
    v.SetLookAt(target);
    // The target isn't turned yet, so the offset means the same in either space: z is 20 - 10 =
    // 10.
    v.followOffset = {0, 0, -10};
    Frame();
    ExpectNear(Shot(), {0, 0, 10});
    ExpectNear(camera->transform().forward(), {0, 0, 1});

    // In the target's space the offset turns with it: behind a target facing +x is -x.
    v.offsetSpace = VirtualCamera::OffsetSpace::Target;
    // A yaw of 90 degrees turns the offset (0, 0, -10) into (-10, 0, 0). Added to the target at
    // (0, 0, 20) it gives (-10, 0, 20), from where the target lies along +x.
    target->SetRotation(Quaternion::Euler(0, 90, 0));
    Frame();
    ExpectNear(Shot(), {-10, 0, 20});
    ExpectNear(camera->transform().forward(), {1, 0, 0});
    // The shot is the camera's own transform too.
    ExpectNear(v.transform().position(), {-10, 0, 20});
}

TEST_F(VirtualCameraKindsTest, DampingClosesNinetyNinePercentOfTheGapInItsTime) {
    VirtualCamera& v = Plain("v", {});
    v.SetFollow(target);
    v.followOffset = {};
    v.positionDamping = {1.0f, 1.0f, 1.0f};
    Frame();
    ExpectNear(Shot(), {0, 0, 20});  // the first frame jumps
    target->SetPosition({10, 0, 20});
    // The 60 frames stand for the damping time of one second. The gap of 10 shrinks to one
    // percent, 0.1, which leaves x at 9.9.
    Frames(60);
    EXPECT_NEAR(Shot().x, 9.9f, 0.01f);
}

TEST_F(VirtualCameraKindsTest, FreeLookBlendsItsThreeOrbitsByTheVerticalAxis) {
    auto& rig = SceneObject::Create("rig").AddComponent<FreeLook>();
    rig.SetFollow(target);
    rig.positionDamping = {};
    // An orbit is a height and then a radius: the top one is 6 up and 2 away.
    rig.topOrbit = {6, 2};
    rig.middleOrbit = {3, 4};
    rig.bottomOrbit = {1, 8};
    struct Case {
        float y;
        float heading;
        Vector3 offset;
    };
    // The axis runs from the bottom orbit at 0 through the middle at 0.5 to the top at 1. At 0.25
    // it is half way from bottom to middle: height (1 + 3) / 2 = 2 and radius (8 + 4) / 2 = 6.
    // Heading 0 puts the eye behind the target on -z, and heading 90 swings the middle orbit's (0,
    // 3, -4) round to (-4, 3, 0).
    for (const Case c :
         {Case{0.0f, 0.0f, {0, 1, -8}}, Case{0.25f, 0.0f, {0, 2, -6}}, Case{0.5f, 0.0f, {0, 3, -4}},
          Case{1.0f, 0.0f, {0, 6, -2}}, Case{0.5f, 90.0f, {-4, 3, 0}}}) {
        SCOPED_TRACE(c.y);
        rig.yAxis = c.y;
        rig.xAxis = c.heading;
        Frame();
        ExpectNear(Shot(), target->position() + c.offset);
    }
}

TEST_F(VirtualCameraKindsTest, ClearShotPicksAnUnblockedViewThenTheBestDistance) {
    SceneObject& manager = SceneObject::Create("clear shot");
    auto& clearShot = manager.AddComponent<ClearShot>();
    // The target is set on the manager alone. The children have none of their own and are still
    // judged by their view of it.
    clearShot.SetLookAt(target);
    clearShot.blend = {BlendStyle::Cut, 0.0f, {}};
    // Against this distance `near` is off by 2 and `far` by 15, so `near` wins while both views
    // are clear.
    clearShot.optimalTargetDistance = 10.0f;
    VirtualCamera& far = Plain("far", {20, 0, 5}, &manager);   // 25 from the target
    VirtualCamera& near = Plain("near", {0, 0, 8}, &manager);  // 12 from the target
    Frame();
    EXPECT_EQ(brain->ActiveVirtualCamera(), &clearShot);
    EXPECT_EQ(clearShot.LiveChild(), &near);
    EXPECT_GT(clearShot.ShotQuality(near), clearShot.ShotQuality(far));
    ExpectNear(Shot(), {0, 0, 8});

    // A wall between `near` and the target: the far camera has the only clear view.
    SceneObject& wall = SceneObject::Create("wall");
    wall.transform().SetPosition({0, 0, 14});
    // The box covers x from -5 to 5 and z from 13.5 to 14.5. The line from `near` runs along x = 0
    // straight through it, while the line from `far` is still at x above 7 when it passes those
    // depths.
    wall.AddComponent<BoxCollider>().SetSize({10, 10, 1});
    Frame();
    // A blocked view scores exactly zero, not merely less, so a good distance can't make up for
    // it.
    EXPECT_EQ(clearShot.ShotQuality(near), 0.0f);
    EXPECT_GT(clearShot.ShotQuality(far), 0.0f);
    EXPECT_EQ(clearShot.LiveChild(), &far);
    ExpectNear(Shot(), {20, 0, 5});
    // The brain counts the manager's chosen child as live as well, and the child that was dropped
    // no longer.
    EXPECT_TRUE(brain->IsLive(far));
    EXPECT_FALSE(brain->IsLive(near));
}

TEST_F(VirtualCameraKindsTest, ChildCamerasAreNeverLiveOnTheirOwn) {
    SceneObject& manager = SceneObject::Create("mixer");
    auto& mixer = manager.AddComponent<MixingCamera>();
    mixer.SetPriority(1);
    VirtualCamera& child = Plain("child", {}, &manager);
    // The child outranks its manager by 100 to 1, yet the manager is the active camera: a camera
    // under a manager doesn't compete by its own priority.
    child.SetPriority(100);
    Frame();
    EXPECT_EQ(brain->ActiveVirtualCamera(), &mixer);
    EXPECT_EQ(child.parentCamera(), &mixer);
}

TEST_F(VirtualCameraKindsTest, StateDrivenCameraFollowsTheAnimatorState) {
    auto controller = std::make_unique<AnimatorController>();
    for (const char* name : {"Idle", "Run", "Jump"}) {
        AnimatorState state;
        state.name = name;
        controller->states.push_back(state);
    }
    SceneObject& character = SceneObject::Create("character");
    auto& animator = character.AddComponent<Animator>();
    // The animator gets a plain pointer, and the unique_ptr above keeps the controller alive
    // through the frames below.
    animator.SetRuntimeAnimatorController(controller.get());

    SceneObject& manager = SceneObject::Create("state driven");
    auto& driven = manager.AddComponent<StateDrivenCamera>();
    driven.blend = {BlendStyle::Cut, 0.0f, {}};
    VirtualCamera& idle = Plain("idle", {1, 0, 0}, &manager);
    VirtualCamera& run = Plain("run", {2, 0, 0}, &manager);
    driven.animatedTarget = &animator;
    driven.instructions = {{"Idle", &idle}, {"Run", &run}};

    struct Step {
        const char* state;
        VirtualCamera* expected;
    };
    // "Jump" has no instruction. It comes right after "Run" and must give `idle`, so an unmapped
    // state falls back and doesn't keep the last camera. Here `idle` is both the first child and
    // the first instruction.
    for (const Step s : {Step{"Idle", &idle}, Step{"Run", &run}, Step{"Jump", &idle}, Step{"Run", &run}}) {
        SCOPED_TRACE(s.state);
        animator.Play(s.state);
        Frame();
        EXPECT_EQ(driven.LiveChild(), s.expected);
        EXPECT_NEAR(Shot().x, s.expected->transform().position().x, 1e-4f);
    }
}

TEST_F(VirtualCameraKindsTest, MixingCameraWeighsItsChildren) {
    SceneObject& manager = SceneObject::Create("mixer");
    auto& mixer = manager.AddComponent<MixingCamera>();
    VirtualCamera& a = Plain("a", {0, 0, 0}, &manager);
    VirtualCamera& b = Plain("b", {10, 0, 0}, &manager);
    a.fieldOfView = 40.0f;
    b.fieldOfView = 80.0f;
    b.transform().SetRotation(Quaternion::Euler(0, 90, 0));
    struct Case {
        float wa;
        float wb;
        float x;
        float yaw;
    };
    // Only the ratio of the weights counts. With 1 and 3 the second child has three quarters: x is
    // 10 * 0.75 = 7.5, the yaw 90 * 0.75 = 67.5 and the field of view (40 + 240) / 4 = 70. With 0
    // and 2 the shot is wholly the second child's. When both weights are 0 there is nothing to
    // divide by, and the first child's shot is expected.
    for (const Case c : {Case{1, 3, 7.5f, 67.5f}, Case{1, 0, 0, 0}, Case{0, 2, 10, 90}, Case{0, 0, 0, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.wa << " " << c.wb);
        mixer.SetWeight(0, c.wa);
        mixer.SetWeight(1, c.wb);
        Frame();
        EXPECT_NEAR(Shot().x, c.x, 1e-3f);
        EXPECT_NEAR(camera->transform().eulerAngles().y, c.yaw, 0.05f);
        const float total = c.wa + c.wb;
        EXPECT_NEAR(camera->fieldOfView(), total > 0 ? (40 * c.wa + 80 * c.wb) / total : 40.0f, 1e-3f);
        // A child with no weight isn't live, even when no other child has any.
        EXPECT_EQ(mixer.IsLiveChild(b), c.wb > 0);
    }
    // Asking for a weight past the two children gives 0.
    EXPECT_EQ(mixer.GetWeight(8), 0.0f);
}

TEST_F(VirtualCameraKindsTest, BlendListPlaysItsChildrenInSequence) {
    SceneObject& manager = SceneObject::Create("blend list");
    auto& list = manager.AddComponent<BlendListCamera>();
    VirtualCamera& a = Plain("a", {0, 0, 0}, &manager);
    VirtualCamera& b = Plain("b", {10, 0, 0}, &manager);
    VirtualCamera& c = Plain("c", {10, 10, 0}, &manager);
    // An instruction is a camera, its hold in seconds and the blend that leads into it. So `a`
    // shows until 1.0 and `b` until 1.5, and then `c` blends in over one second until 2.5.
    list.instructions = {{&a, 1.0f, {BlendStyle::Cut, 0.0f, {}}},
                         {&b, 0.5f, {BlendStyle::Cut, 0.0f, {}}},
                         {&c, 0.0f, {BlendStyle::Linear, 1.0f, {}}}};  // c holds 0: it stays

    struct Sample {
        double at;  // seconds since the first frame
        Vector3 shot;
    };
    const double dt = 0.0625;  // exact in binary, so the samples fall on frames
    double now = 0.0;
    // This frame starts the list and counts as time 0, which is why `now` isn't advanced for it.
    Frame(dt);
    // The sample at 2.0 is half a second into the linear blend from y = 0 to y = 10, so y is 5.
    // Those at 3.0 and 9.0 show that the last shot stays.
    for (const Sample s : {Sample{0.5, {0, 0, 0}}, Sample{1.0, {10, 0, 0}}, Sample{1.375, {10, 0, 0}},
                           Sample{2.0, {10, 5, 0}}, Sample{3.0, {10, 10, 0}}, Sample{9.0, {10, 10, 0}}}) {
        // Time carries over from one sample to the next. The small allowance keeps a rounding
        // error from adding a frame too many.
        while (now + 1e-9 < s.at) {
            Frame(dt);
            now += dt;
        }
        SCOPED_TRACE(s.at);
        ExpectNear(Shot(), s.shot, 1e-3f);
    }
    EXPECT_EQ(list.CurrentInstruction(), 2);

    // Looping, the last instruction holds 0 and the list starts again with a cut into `a`.
    list.loop = true;
    Frame(dt);
    EXPECT_EQ(list.CurrentInstruction(), 0);
    ExpectNear(Shot(), {0, 0, 0});
}

}  // namespace
}  // namespace canopy::testing
