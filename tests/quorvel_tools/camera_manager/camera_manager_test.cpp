/*
 * Tests the camera manager from registration to shakes: lookup by index and name, switching by
 * duration, asset or speed, interrupted and repeated blends, scene reloads and the instance made
 * on demand. Most tests create managed cameras, make one current, and then start the transition
 * under test, because the first transition has nothing to blend from and finishes inside the call.
 * Current camera, priorities and active flags change at that call, while the brain follows only
 * when frames run. Frame counts assume sixty frames a second.
 */
#include "quorvel_tools/camera_manager/camera_manager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/core/object_pool.h"
#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "quorvel_tools/camera_manager/managed_free_look.h"
#include "tests/quorvel_tools/camera_manager/camera_manager_fixture.h"

namespace QuorvelTools::CameraManager::testing {
namespace {

using canopy::LogLevel;

class CameraManagerTest : public CameraManagerFixture {};

// Counts the registered cameras when it wakes, at the default execution order.
class RegistrationProbe : public canopy::Behaviour {
public:
    // Starts at a count that no test reaches, so that a 0 proves Awake ran and found no cameras.
    std::size_t seen = 99;

protected:
    void Awake() override { seen = CameraManager::Instance()->ManagedCamera().size(); }
};

// Two cameras share the name A, at indices 0 and 2. Index lookup reaches both, while name lookup
// returns the one registered last, index 2.
TEST_F(CameraManagerTest, CamerasRegisterInCreationOrderAndAreFoundByIndexOrLatestName) {
    ManagedCamera& first = Managed("A");
    ManagedCamera& second = Managed("B");
    ManagedCamera& namesake = Managed("A");
    ASSERT_EQ(manager->ManagedCamera().size(), 3u);
    EXPECT_EQ(manager->GetManagedCamera(0), &first);
    EXPECT_EQ(manager->GetManagedCamera(1), &second);
    EXPECT_EQ(manager->GetManagedCamera(2), &namesake);
    EXPECT_EQ(manager->GetManagedCamera("A"), &namesake);
    EXPECT_EQ(manager->GetManagedCamera("B"), &second);
    // Checked before the failing lookups below, which log errors on purpose.
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    struct Miss {
        int index;
        const char* message;
    };
    // These are the nearest indices outside the valid range 0 to 2. A miss returns null and logs
    // an error; it does not throw or clamp.
    for (const Miss m :
         {Miss{-1, "Unable to find camera at index -1!"}, Miss{3, "Unable to find camera at index 3!"}}) {
        EXPECT_EQ(manager->GetManagedCamera(m.index), nullptr);
        EXPECT_TRUE(log.Contains(LogLevel::Error, m.message)) << m.message;
    }
    EXPECT_EQ(manager->GetManagedCamera("a"), nullptr);  // exact names only
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Unable to find camera a!"));
}

TEST_F(CameraManagerTest, CamerasRegisterAfterTheComponentsAtTheDefaultOrder) {
    RegistrationProbe* probe = nullptr;
    {
        // Built together, as a scene is: the camera comes first but wakes after the probe.
        canopy::Engine::ActivationBatch batch(engine());
        // Nothing wakes until the batch leaves its scope, so execution order decides who wakes
        // first. Without the batch this camera would register as soon as it was created, before
        // the probe existed.
        Managed("early");
        probe = &canopy::SceneObject::Create("probe").AddComponent<RegistrationProbe>();
    }
    EXPECT_EQ(probe->seen, 0u);
    EXPECT_EQ(manager->ManagedCamera().size(), 1u);
}

// Covers three separate things: the object's active state, the activate flag and the priority.
// Staying active keeps the first two on but gives no priority; only being current raises it to 1.
TEST_F(CameraManagerTest, CamerasStartSwitchedOffUnlessCurrentOrStayingActive) {
    ManagedCamera& off = Managed("off");
    ManagedCamera& stays = Managed("stays", {}, {.stayActivate = true});
    ManagedCamera& current = Managed("current", {}, {.setCurrentAtAwake = true});
    EXPECT_FALSE(off.sceneObject().activeSelf());
    EXPECT_FALSE(off.activate);
    EXPECT_EQ(PriorityOf(off), -1);
    EXPECT_TRUE(stays.sceneObject().activeSelf());
    EXPECT_TRUE(stays.activate);
    EXPECT_EQ(PriorityOf(stays), -1);
    EXPECT_TRUE(current.sceneObject().activeSelf());
    EXPECT_TRUE(current.activate);
    EXPECT_EQ(PriorityOf(current), 1);
    EXPECT_EQ(manager->CurrentManagedCamera(), &current);
    // The manager knows its current camera as soon as it is created, but the brain picks its
    // active camera during a frame.
    Frame();
    EXPECT_EQ(brain->ActiveVirtualCamera(), current.VirtualCameraBase());
}

TEST_F(CameraManagerTest, TheFirstTransitionSwitchesTheTargetOnAndCallsBackAtOnce) {
    ManagedCamera& a = Managed("A");
    // Starts as a real camera so that the null seen later must have been written by the callback.
    ManagedCamera* seenCurrent = &a;
    float seenProgression = -1.0f;
    int calls = 0;
    a.Transition(2.0f, [&] {
        ++calls;
        seenCurrent = manager->CurrentManagedCamera();
        seenProgression = manager->currentTransition->progression;
    });
    // No frame has run since the call. With no camera to leave there is nothing to blend, so the
    // two seconds are ignored and progression is already 1.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seenCurrent, nullptr);  // the current camera changes after the callback
    EXPECT_EQ(seenProgression, 1.0f);
    EXPECT_EQ(manager->CurrentManagedCamera(), &a);
    EXPECT_TRUE(a.sceneObject().activeSelf());
    EXPECT_EQ(PriorityOf(a), 1);

    // Again to the camera that is current: nothing, and no callback.
    a.Transition(1.0f, [&] { ++calls; });
    // Two seconds, twice the requested duration, so a late callback would have had time to arrive.
    Frames(120);
    EXPECT_EQ(calls, 1);
}

TEST_F(CameraManagerTest, PrioritiesAndObjectsFollowTransitions) {
    ManagedCamera& a = Managed("A", {0, 0, 0});
    ManagedCamera& b = Managed("B", {10, 0, 0});
    ManagedCamera& c = Managed("C", {0, 10, 0}, {.stayActivate = true});
    a.Transition();
    c.Transition(0.5f, nullptr);
    // The camera being left is switched off by the call itself, not when the blend ends; no frame
    // has run yet.
    EXPECT_FALSE(a.sceneObject().activeSelf());
    EXPECT_EQ(PriorityOf(a), -1);
    EXPECT_EQ(PriorityOf(c), 1);
    b.Transition(0.5f, nullptr);
    // Left by a transition, the camera that stays active only loses its priority.
    EXPECT_TRUE(c.sceneObject().activeSelf());
    EXPECT_FALSE(c.activate);
    EXPECT_EQ(PriorityOf(c), -1);
    EXPECT_EQ(PriorityOf(b), 1);
    EXPECT_TRUE(b.sceneObject().activeSelf());
    // Half a second is 30 frames; ten more let the blend finish and the rendering camera settle on
    // B.
    Frames(40);
    EXPECT_EQ(brain->ActiveVirtualCamera(), b.VirtualCameraBase());
    EXPECT_NEAR(camera->transform().position().x, 10.0f, 1e-3f);
}

TEST_F(CameraManagerTest, ATransitionDuringABlendDropsTheRunningCallbackAndStartsFromTheCurrentCamera) {
    ManagedCamera& a = Managed("A");
    ManagedCamera& b = Managed("B", {10, 0, 0});
    ManagedCamera& c = Managed("C", {0, 10, 0});
    // Makes A live first, so that the move to B is a real blend that can be interrupted.
    a.Transition();
    Frame();
    std::vector<char> calls;
    b.Transition(1.0f, [&] { calls.push_back('b'); });
    Frames(10);
    // The Ref empties when its object is destroyed, so it can tell later whether the copy still
    // exists, which the raw pointer could not.
    Transition* interrupted = manager->currentTransition.get();
    const canopy::Ref<Transition> interruptedRef(interrupted);
    c.Transition(1.0f, [&] { calls.push_back('c'); });
    EXPECT_FALSE(interruptedRef);  // the copy was dropped with its callback
    // B counts as the camera being left although its blend had run only 10 of its 60 frames: it
    // became current when its transition was called.
    EXPECT_EQ(manager->currentTransition->managedCameraOut.Get(), &b);
    EXPECT_EQ(PriorityOf(b), -1);
    EXPECT_EQ(PriorityOf(c), 1);
    // Long enough for both one-second blends to end, so a callback of B that had survived would
    // show up in calls.
    Frames(120);
    EXPECT_EQ(calls, std::vector<char>{'c'});
}

// A blend after one that has played to its end is played in the same storage, with nothing of the
// last one's run-time state: the only block it takes is its end-of-blend routine's. Each callback
// runs once, and the blend takes its own duration and style.
TEST_F(CameraManagerTest, ABlendAfterOneThatEndedReusesItsCopy) {
    ManagedCamera& a = Managed("A");
    ManagedCamera& b = Managed("B", {10, 0, 0});
    ManagedCamera& c = Managed("C", {0, 10, 0});
    a.Transition();
    Frame();
    std::vector<char> calls;
    calls.reserve(4);
    b.Transition(0.1f, canopy::BlendStyle::Linear, [&] { calls.push_back('b'); });
    // The blend takes 6 frames, so 20 carry it past its end. Only an ended copy is reused; an
    // interrupted one is dropped, as the test above shows.
    Frames(20);
    ASSERT_EQ(calls, std::vector<char>{'b'});
    const Transition* ended = manager->currentTransition.get();
    const std::uint64_t before = canopy::detail::PoolAllocationCount();
    c.Transition(0.2f, canopy::BlendStyle::HardIn, [&] { calls.push_back('c'); });
    // At most: under AddressSanitizer the pool hands out nothing of its own.
    EXPECT_LE(canopy::detail::PoolAllocationCount() - before, 1u) << "the end-of-blend routine's frame alone";
    // The same address shows the storage was reused. The checks that follow make sure nothing of
    // the blend to B is left in it.
    EXPECT_EQ(manager->currentTransition.get(), ended);
    EXPECT_EQ(manager->currentTransition->Duration(), 0.2f);
    EXPECT_EQ(manager->currentTransition->Style(), canopy::BlendStyle::HardIn);
    EXPECT_EQ(manager->currentTransition->managedCameraOut.Get(), &b);
    EXPECT_EQ(manager->currentTransition->managedCameraIn.Get(), &c);
    // The ended blend stood at 1, so a lower value shows that progression was reset.
    EXPECT_LT(manager->currentTransition->progression, 1.0f);
    Frames(30);
    EXPECT_EQ(calls, (std::vector<char>{'b', 'c'}));
    EXPECT_EQ(brain->ActiveVirtualCamera(), c.VirtualCameraBase());
}

TEST_F(CameraManagerTest, TheManagerPlaysACopyAndLeavesTheAssetAlone) {
    ManagedCamera& a = Managed("A");
    ManagedCamera& b = Managed("B");
    a.Transition();
    Frame();
    // Duration and style both differ from the fixture's default of 0.5 and Linear, so playing the
    // default by mistake would be noticed.
    auto asset = Transition::Create(0.75f, canopy::BlendStyle::HardOut);
    b.Transition(asset.get(), nullptr);
    ASSERT_NE(manager->currentTransition.get(), asset.get());
    EXPECT_EQ(manager->currentTransition->Duration(), 0.75f);
    EXPECT_EQ(manager->currentTransition->Style(), canopy::BlendStyle::HardOut);
    // Progress and the camera pair are run-time state and go into the manager's copy. Were they
    // written here, one asset could not be shared by several transitions.
    EXPECT_EQ(asset->progression, 0.0f);
    EXPECT_FALSE(asset->managedCameraIn);
    // The brain starts its blend during a frame, so ActiveBlend is read only after one.
    Frame();
    ASSERT_NE(brain->ActiveBlend(), nullptr);
    EXPECT_EQ(brain->ActiveBlend()->Duration(), 0.75f);
    EXPECT_EQ(brain->ActiveBlend()->Style(), canopy::BlendStyle::HardOut);
}

TEST_F(CameraManagerTest, TransitionBySpeedTakesTheDistanceOverTheSpeedUpToTheLimit) {
    ManagedCamera& a = Managed("A");
    ManagedCamera& b = Managed("B", {0, 6, 8});  // 10 from the rendering camera at the origin
    ManagedCamera& c = Managed("C", {0, 6, 8});
    a.Transition();
    b.TransitionBySpeed(5.0f, nullptr);
    // The distance is the square root of 36 + 64, which is 10, and 10 / 5 gives 2 seconds.
    EXPECT_FLOAT_EQ(manager->currentTransition->Duration(), 2.0f);
    EXPECT_EQ(manager->currentTransition->Style(), canopy::BlendStyle::EaseInOut);
    // No frame has run, so the rendering camera is still at the origin and the distance is again
    // 10. The 2 seconds that follow from the speed are cut to the limit of 1.
    c.TransitionBySpeed(5.0f, 1.0f, canopy::BlendStyle::Linear, nullptr);
    EXPECT_FLOAT_EQ(manager->currentTransition->Duration(), 1.0f);
    EXPECT_EQ(manager->currentTransition->Style(), canopy::BlendStyle::Linear);
    // A speed of zero must not reach the division: the duration becomes 0 and a warning is logged.
    b.TransitionBySpeed(0.0f, nullptr);
    EXPECT_FLOAT_EQ(manager->currentTransition->Duration(), 0.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "not positive"));
}

TEST_F(CameraManagerTest, WithoutAnyTransitionToPlayNothingChangesAndAnErrorIsLogged) {
    // The camera has no transition of its own, so removing the manager's default leaves nothing to
    // fall back on.
    manager->defaultTransition.Reset();
    ManagedCamera& a = Managed("A");
    a.Transition();
    EXPECT_EQ(manager->CurrentManagedCamera(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No transition"));
}

// Scene 0 holds two managed cameras; loading it again replaces them.
class CameraManagerScenesTest : public CameraManagerFixture {
protected:
    CameraManagerScenesTest() {
        // Without this the scene load would destroy the rig together with the scene's objects, and
        // the fixture's pointers would dangle.
        canopy::SceneObject::DontDestroyOnLoad(manager->sceneObject());
        canopy::SceneManager::SetBuildList({{"Cameras", "", [this](canopy::Scene&) {
                                                 ++builds;
                                                 Managed("First");
                                                 Managed("Second");
                                                 return true;
                                             }}});
    }
    int builds = 0;
};

TEST_F(CameraManagerScenesTest, TheManagerOutlivesSceneLoadsAndTakesInTheNewCameras) {
    canopy::SceneManager::LoadScene(0);
    // LoadScene only requests the load; the scene is built once a frame runs.
    Frame();
    ASSERT_EQ(builds, 1);
    ManagedCamera* oldSecond = manager->GetManagedCamera(1);
    ASSERT_NE(oldSecond, nullptr);
    oldSecond->Transition();
    ASSERT_EQ(manager->CurrentManagedCamera(), oldSecond);

    canopy::SceneManager::LoadScene(0);
    Frame();
    Frame();
    ASSERT_EQ(builds, 2);
    EXPECT_EQ(CameraManager::Instance(), manager);
    // Two and not four: the cameras destroyed with the old scene have left the list, and the new
    // ones start again at index 0.
    ASSERT_EQ(manager->ManagedCamera().size(), 2u);
    EXPECT_EQ(manager->GetManagedCamera(0)->name(), "First");
    EXPECT_EQ(manager->GetManagedCamera(1)->name(), "Second");
    EXPECT_NE(manager->GetManagedCamera(1), oldSecond);

    // The destroyed current camera counts as none: the next transition switches on at once.
    int calls = 0;
    manager->GetManagedCamera(1)->Transition(3.0f, [&] { ++calls; });
    // Called back inside the call despite the three seconds, just as for a first transition.
    EXPECT_EQ(calls, 1);
}

// A scene that carries its own rig, as the game's main scene does: the kept manager's object is
// the one rendering camera after any number of loads. Before, each load left the new scene's camera
// and brain beside the kept ones: two of each after the first reload, drawing twice.
TEST(CameraManagerRig, ASceneReloadedWithItsOwnRigKeepsOneCameraAndOneBrain) {
    // Uses a bare engine, because the fixture would add a rig of its own and spoil the counts.
    canopy::Engine engine;
    canopy::SceneManager::SetBuildList({{"Rig", "", [](canopy::Scene&) {
                                             canopy::SceneObject& o =
                                                 canopy::SceneObject::Create("Main Camera");
                                             o.AddComponent<canopy::Camera>();
                                             o.AddComponent<canopy::CameraBrain>();
                                             o.AddComponent<CameraManager>();
                                             return true;
                                         }}});
    canopy::SceneManager::LoadScene(0);
    engine.Frame(1.0 / 60.0);
    CameraManager* kept = CameraManager::Instance();
    ASSERT_NE(kept, nullptr);
    for (int load = 0; load < 4; ++load) {
        SCOPED_TRACE(load);
        canopy::SceneManager::LoadScene(0);
        // Counts are taken after each frame and not only at the end, so a second camera that lived
        // for just one frame would be caught too.
        for (int frame = 0; frame < 3; ++frame) {
            engine.Frame(1.0 / 60.0);
            EXPECT_EQ(canopy::Camera::allCameras().size(), 1u) << "frame " << frame;
            EXPECT_EQ(canopy::FindObjectsByType<canopy::CameraBrain>().size(), 1u) << "frame " << frame;
        }
        // The manager that was there first stays, and the one arriving with the reloaded scene
        // gives way along with its camera and brain.
        EXPECT_EQ(CameraManager::Instance(), kept);
        EXPECT_EQ(canopy::FindObjectsByType<CameraManager>().size(), 1u);
        EXPECT_EQ(canopy::Camera::allCameras().front().Get(), kept->Camera());
        EXPECT_EQ(canopy::FindObjectsByType<canopy::CameraBrain>().front(), kept->Brain());
    }
}

TEST_F(CameraManagerTest, AManagedCameraOfTheWrongKindReportsIt) {
    canopy::SceneObject& o = canopy::SceneObject::Create("wrong");
    o.AddComponent<canopy::VirtualCamera>();
    auto& orbit = o.AddComponent<ManagedFreeLook>();
    // The typed accessor is null because the object carries a plain VirtualCamera, while the base
    // pointer accepts a virtual camera of any kind.
    EXPECT_EQ(orbit.FreeLook(), nullptr);
    EXPECT_NE(orbit.VirtualCameraBase(), nullptr);  // still switched like any managed camera
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "ManagedFreeLook on wrong wraps a virtual camera of another kind"));
}

TEST(CameraManagerInstance, ReadingItWithoutOneCreatesAKeptObjectNamedAfterTheClass) {
    // No rig is built here, so the first call to Instance has to create the manager.
    canopy::Engine engine;
    CameraManager* created = CameraManager::Instance();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->name(), "QuorvelTools.CameraManager.CameraManager");
    EXPECT_TRUE(created->sceneObject().isKeptAcrossLoads());
    EXPECT_EQ(CameraManager::Instance(), created);

    // Without a brain to follow, it runs the shakes in its own late step.
    CameraManager::ShakePlay(Shake::SmoothTypes::Constant, Shake::NoiseTypes::Sin, {1, 0, 0}, {}, 1.0f, 0.5f);
    // Forty frames are two thirds of a second, enough for this short shake to run out.
    for (int i = 0; i < 40; ++i) {
        engine.Frame(1.0 / 60.0);
    }
    EXPECT_TRUE(CameraManager::shakes().empty());
}

}  // namespace
}  // namespace QuorvelTools::CameraManager::testing
