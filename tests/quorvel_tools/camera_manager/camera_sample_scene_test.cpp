// The camera sample scene under content/: it loads cleanly and each managed camera can be made live.
#include <gtest/gtest.h>

#include <string>

#include "platform/camera/blend_list_camera.h"
#include "platform/camera/camera_brain.h"
#include "platform/camera/clear_shot.h"
#include "platform/camera/free_look.h"
#include "platform/camera/mixing_camera.h"
#include "platform/camera/state_driven_camera.h"
#include "platform/camera/virtual_camera.h"
#include "platform/content/content.h"
#include "platform/core/scene_manager.h"
#include "platform/core/scene_object.h"
#include "quorvel_tools/camera_manager/camera_manager.h"
#include "quorvel_tools/camera_manager/managed_blend_list_camera.h"
#include "quorvel_tools/camera_manager/managed_clear_shot.h"
#include "quorvel_tools/camera_manager/managed_free_look.h"
#include "quorvel_tools/camera_manager/managed_mixing_camera.h"
#include "quorvel_tools/camera_manager/managed_state_driven_camera.h"
#include "quorvel_tools/camera_manager/managed_virtual_camera.h"
#include "tests/support/engine_fixture.h"

namespace QuorvelTools::CameraManager::testing {
namespace {

// The tests share the constructor's content root and then call LoadSample themselves, so each one
// starts from a freshly loaded scene.
class CameraSampleSceneTest : public canopy::testing::EngineFixture {
protected:
    static constexpr int kSampleBuildIndex = 1;  // "Cameras" in content/build.json, after the game's scene

    // The root is set before a test body runs, because both the build list and the shake asset's
    // relative path are looked up under it.
    CameraSampleSceneTest() { canopy::Content::SetRoot(std::string(CANOPY_SOURCE_DIR) + "/content"); }

    // Joins the message of each log entry, whatever its level, one per line, so a failed error
    // count also shows the warnings around it.
    std::string Errors() const {
        std::string all;
        for (const canopy::LogEntry& e : log.entries()) {
            all += e.message + "\n";
        }
        return all;
    }

    // A failed ASSERT in this helper returns from the helper alone. The calling test goes on to
    // its own checks.
    void LoadSample() {
        ASSERT_TRUE(canopy::Content::UseBuildList());
        canopy::SceneManager::LoadScene(kSampleBuildIndex);
        Frame();
        Frame();
    }
};

TEST_F(CameraSampleSceneTest, OneManagedCameraOfEachKindRegistersAndTheFirstIsLive) {
    LoadSample();
    // The streamed text is built only when the expectation fails, so the joined log costs nothing
    // on a passing run.
    EXPECT_EQ(log.Count(canopy::LogLevel::Error), 0) << Errors();
    CameraManager* manager = CameraManager::Instance();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->Brain(), nullptr);
    ASSERT_NE(manager->Camera(), nullptr);
    // Six entries here, together with the six names of six different types below, prove that there
    // is one camera of each kind and no extra one.
    ASSERT_EQ(manager->ManagedCamera().size(), 6u);

    // The cast yields null both for a missing name and for a camera of another kind, so the single
    // ASSERT after the block covers both cases and guards the dereferences that follow.
    auto* plain = dynamic_cast<ManagedVirtualCamera*>(manager->GetManagedCamera("Virtual Camera"));
    auto* freeLook = dynamic_cast<ManagedFreeLook*>(manager->GetManagedCamera("Free Look"));
    auto* clearShot = dynamic_cast<ManagedClearShot*>(manager->GetManagedCamera("Clear Shot"));
    auto* stateDriven = dynamic_cast<ManagedStateDrivenCamera*>(manager->GetManagedCamera("State Driven"));
    auto* mixing = dynamic_cast<ManagedMixingCamera*>(manager->GetManagedCamera("Mixing"));
    auto* blendList = dynamic_cast<ManagedBlendListCamera*>(manager->GetManagedCamera("Blend List"));
    ASSERT_TRUE(plain && freeLook && clearShot && stateDriven && mixing && blendList);
    EXPECT_NE(plain->VirtualCamera(), nullptr);
    EXPECT_NE(freeLook->FreeLook(), nullptr);
    EXPECT_NE(clearShot->ClearShot(), nullptr);
    EXPECT_NE(stateDriven->StateDrivenCamera(), nullptr);
    EXPECT_NE(mixing->MixingCamera(), nullptr);
    EXPECT_NE(blendList->BlendListCamera(), nullptr);
    // The followed object is another object of the scene, so this checks that a reference between
    // scene objects was resolved, and to the right one.
    ASSERT_NE(plain->VirtualCamera()->follow(), nullptr);
    EXPECT_EQ(plain->VirtualCamera()->follow()->name(), "Target");

    // No transition has been requested at this point, so the plain camera is live from loading
    // alone.
    EXPECT_EQ(manager->CurrentManagedCamera(), plain);
    EXPECT_EQ(manager->Brain()->ActiveVirtualCamera(), plain->VirtualCameraBase());
    // Neither of these two is the current camera. They differ in what happens to the object of a
    // camera that is not live: the state-driven one keeps running, the mixing one is switched off.
    EXPECT_TRUE(stateDriven->sceneObject().activeSelf());  // stays active
    EXPECT_FALSE(mixing->sceneObject().activeSelf());
}

TEST_F(CameraSampleSceneTest, BlendsOrbitsAndInstructionsAreReadAsNestedRecords) {
    LoadSample();
    ASSERT_EQ(log.Count(canopy::LogLevel::Error), 0) << Errors();
    CameraManager* manager = CameraManager::Instance();
    ASSERT_NE(manager, nullptr);
    const canopy::CameraBlendDefinition& fallback = manager->Brain()->defaultBlend();
    EXPECT_EQ(fallback.style, canopy::BlendStyle::EaseInOut);
    EXPECT_FLOAT_EQ(fallback.time, 1.0f);

    auto* clearShot = dynamic_cast<ManagedClearShot*>(manager->GetManagedCamera("Clear Shot"));
    ASSERT_TRUE(clearShot && clearShot->ClearShot());
    EXPECT_EQ(clearShot->ClearShot()->blend.style, canopy::BlendStyle::Linear);
    EXPECT_FLOAT_EQ(clearShot->ClearShot()->blend.time, 0.5f);

    auto* freeLook = dynamic_cast<ManagedFreeLook*>(manager->GetManagedCamera("Free Look"));
    ASSERT_TRUE(freeLook && freeLook->FreeLook());
    // Height is read from one orbit and radius from another, so two separate nested records are
    // covered.
    EXPECT_FLOAT_EQ(freeLook->FreeLook()->topOrbit.height, 4.5f);
    EXPECT_FLOAT_EQ(freeLook->FreeLook()->bottomOrbit.radius, 1.3f);

    auto* blendList = dynamic_cast<ManagedBlendListCamera*>(manager->GetManagedCamera("Blend List"));
    ASSERT_TRUE(blendList && blendList->BlendListCamera());
    const auto& steps = blendList->BlendListCamera()->instructions;
    ASSERT_EQ(steps.size(), 2u);
    // The first instruction leaves its blend out: it keeps the record's default, a cut.
    EXPECT_EQ(steps[0].blend.style, canopy::BlendStyle::Cut);
    // The instruction holds a reference to a camera, which has to resolve before its name can be
    // read through it.
    ASSERT_NE(steps[0].camera.Get(), nullptr);
    EXPECT_EQ(steps[0].camera->name(), "List Front");
    EXPECT_FLOAT_EQ(steps[1].hold, 2.0f);
    EXPECT_EQ(steps[1].blend.style, canopy::BlendStyle::EaseInOut);
    EXPECT_FLOAT_EQ(steps[1].blend.time, 1.5f);
}

// Goes through the cameras in turn and waits for each transition's callback before starting the
// next, so no blend is interrupted by its successor.
TEST_F(CameraSampleSceneTest, EachCameraBecomesLiveByItsTransition) {
    LoadSample();
    CameraManager* manager = CameraManager::Instance();
    ASSERT_NE(manager, nullptr);
    // The plain camera is live after loading, so it comes last. In this order each step switches
    // to a camera that is not live yet.
    for (const char* name :
         {"Free Look", "Clear Shot", "State Driven", "Mixing", "Blend List", "Virtual Camera"}) {
        SCOPED_TRACE(name);
        ManagedCamera* camera = manager->GetManagedCamera(name);
        ASSERT_NE(camera, nullptr);
        bool done = false;
        camera->Transition([&] { done = true; });
        // The limit of 300 frames makes a callback that never comes fail the test rather than hang
        // it.
        EXPECT_TRUE(FramesUntil([&] { return done; }, 300));
        // The callback is timed by the transition and not by the brain's blend, so the brain gets
        // one more frame before it is asked about its state.
        Frame();
        EXPECT_EQ(manager->Brain()->ActiveVirtualCamera(), camera->VirtualCameraBase());
        EXPECT_FALSE(manager->Brain()->IsBlending());
    }
    EXPECT_EQ(log.Count(canopy::LogLevel::Error), 0);
}

TEST_F(CameraSampleSceneTest, TheSampleShakeMovesTheViewAndEnds) {
    LoadSample();
    const Shake* asset = canopy::Content::Load<Shake>("samples/cameras/shake.json");
    ASSERT_NE(asset, nullptr);
    // Play works on a const asset because the shake that runs is a copy.
    asset->Play();
    Frame();
    EXPECT_TRUE(CameraManager::Instance()->Camera()->hasCustomWorldToCameraMatrix());
    // The shake's length is set in the JSON file, so a sample that runs longer than these 60
    // frames would fail the two checks below.
    Frames(60);
    EXPECT_TRUE(CameraManager::shakes().empty());
    EXPECT_FALSE(CameraManager::Instance()->Camera()->hasCustomWorldToCameraMatrix());
}

}  // namespace
}  // namespace QuorvelTools::CameraManager::testing
