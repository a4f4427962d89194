// A scene with one managed camera of each kind, loaded from content: every kind registers, its
// nested records (blends, orbits, instructions) are read, and each camera can be made live.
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
#include "platform/core/file_system.h"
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

// The brain, the manager and the six cameras around one target.
constexpr const char* kScene = R"json({
  "objects": [
    {"id": 1, "name": "Main Camera", "tag": "MainCamera",
     "transform": {"localPosition": [0, 3, -10]},
     "components": [
       {"id": 2, "type": "Camera"},
       {"id": 3, "type": "CameraBrain", "fields": {"defaultBlend": {"style": "EaseInOut", "time": 1.0}}},
       {"id": 4, "type": "CameraManager",
        "fields": {"camera": {"ref": 2}, "brain": {"ref": 3},
                   "defaultTransition": {"path": "default_transition.json"}}}]},
    {"id": 10, "name": "Target", "transform": {"localPosition": [0, 1, 0]}},
    {"id": 20, "name": "Virtual Camera",
     "components": [
       {"id": 21, "type": "VirtualCamera",
        "fields": {"follow": {"ref": 10}, "lookAt": {"ref": 10}, "followOffset": [0, 3, -8], "fieldOfView": 50}},
       {"type": "ManagedVirtualCamera",
        "fields": {"virtualCameraBase": {"ref": 21}, "virtualCamera": {"ref": 21}, "setCurrentAtAwake": true}}]},
    {"id": 30, "name": "Free Look",
     "components": [
       {"id": 31, "type": "FreeLook",
        "fields": {"follow": {"ref": 10}, "lookAt": {"ref": 10}, "xAxis": 45, "yAxis": 0.7,
                   "topOrbit": {"height": 4.5, "radius": 1.75}, "middleOrbit": {"height": 2.5, "radius": 3},
                   "bottomOrbit": {"height": 0.4, "radius": 1.3}}},
       {"type": "ManagedFreeLook",
        "fields": {"virtualCameraBase": {"ref": 31}, "freeLook": {"ref": 31},
                   "defaultTransition": {"path": "slow_transition.json"}}}]},
    {"id": 40, "name": "Clear Shot",
     "components": [
       {"id": 41, "type": "ClearShot",
        "fields": {"lookAt": {"ref": 10}, "optimalTargetDistance": 8, "blend": {"style": "Linear", "time": 0.5}}},
       {"id": 44, "type": "ManagedClearShot", "fields": {"virtualCameraBase": {"ref": 41}, "clearShot": {"ref": 41}}}],
     "children": [
       {"id": 42, "name": "Clear Shot Low", "transform": {"localPosition": [6, 1, -6]},
        "components": [{"type": "VirtualCamera", "fields": {"aimDamping": 0}}]},
       {"id": 43, "name": "Clear Shot High", "transform": {"localPosition": [-4, 12, -4]},
        "components": [{"type": "VirtualCamera", "fields": {"aimDamping": 0}}]}]},
    {"id": 50, "name": "State Driven",
     "components": [
       {"id": 51, "type": "StateDrivenCamera",
        "fields": {"follow": {"ref": 10}, "lookAt": {"ref": 10}, "instructions": {"Run": {"ref": 54}}}},
       {"type": "ManagedStateDrivenCamera",
        "fields": {"virtualCameraBase": {"ref": 51}, "stateDrivenCamera": {"ref": 51}, "stayActivate": true}}],
     "children": [
       {"id": 52, "name": "State Idle", "components": [{"type": "VirtualCamera", "fields": {"followOffset": [0, 2, -6]}}]},
       {"id": 53, "name": "State Run",
        "components": [{"id": 54, "type": "VirtualCamera", "fields": {"followOffset": [0, 4, -12]}}]}]},
    {"id": 60, "name": "Mixing",
     "components": [
       {"id": 61, "type": "MixingCamera", "fields": {"lookAt": {"ref": 10}, "weight0": 1, "weight1": 3}},
       {"type": "ManagedMixingCamera", "fields": {"virtualCameraBase": {"ref": 61}, "mixingCamera": {"ref": 61}}}],
     "children": [
       {"id": 62, "name": "Mix Left", "transform": {"localPosition": [-8, 2, -4]},
        "components": [{"type": "VirtualCamera"}]},
       {"id": 63, "name": "Mix Right", "transform": {"localPosition": [8, 2, -4]},
        "components": [{"type": "VirtualCamera"}]}]},
    {"id": 70, "name": "Blend List",
     "components": [
       {"id": 71, "type": "BlendListCamera",
        "fields": {"lookAt": {"ref": 10}, "loop": true,
                   "instructions": [{"camera": {"ref": 73}, "hold": 2},
                                    {"camera": {"ref": 75}, "hold": 2, "blend": {"style": "EaseInOut", "time": 1.5}}]}},
       {"type": "ManagedBlendListCamera",
        "fields": {"virtualCameraBase": {"ref": 71}, "blendListCamera": {"ref": 71}}}],
     "children": [
       {"id": 72, "name": "List Front", "transform": {"localPosition": [0, 2, 8]},
        "components": [{"id": 73, "type": "VirtualCamera"}]},
       {"id": 74, "name": "List Back", "transform": {"localPosition": [0, 6, -14]},
        "components": [{"id": 75, "type": "VirtualCamera"}]}]}
  ]
})json";

// Builds a small content folder on disk before each test body runs: a build list, the camera
// scene, two transitions and a shake. The tests then load them through the same Content and
// SceneManager calls that real content takes. Expected values in the tests repeat numbers from
// kScene and from the files written here, so both sides have to change together.
class CameraContentSceneTest : public canopy::testing::EngineFixture {
protected:
    CameraContentSceneTest() {
        // The names inside the JSON, such as cameras.json and slow_transition.json, are relative
        // to this root, so it is set before anything is loaded.
        canopy::Content::SetRoot(content_.path());
        // The list has one entry, which makes the camera scene build index 0, the index
        // LoadCameras asks for.
        Write("build.json", R"({"scenes": [{"name": "Cameras", "path": "cameras.json"}]})");
        Write("cameras.json", kScene);
        // This is the manager's default. It serves the five managed cameras that name no
        // defaultTransition of their own; only Free Look has one.
        Write("default_transition.json",
              R"({"type": "CameraTransition", "fields": {"duration": 1.0, "style": "EaseInOut"}})");
        // Free Look's own transition differs from the default in length and style. Its curve
        // leaves (0, 0) flat and reaches (1, 1) with a slope of 2, so it starts slowly and arrives
        // at speed. At 60 frames a second it lasts 150 frames, which the 300-frame limit in
        // EachCameraBecomesLiveByItsTransition must exceed.
        Write("slow_transition.json",
              R"({"type": "CameraTransition", "fields": {"duration": 2.5, "style": "Custom",
              "curve": {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 0},
                                 {"time": 1, "value": 1, "inTangent": 2, "outTangent": 2}]}}})");
        // Not looping and 0.6 seconds long, so the shake is over after about 36 frames, inside the
        // 60 that its test runs.
        Write("shake.json", R"({"type": "Shake", "fields": {"smooth": "EaseOut", "noise": "Perlin",
              "moveExtent": [0.2, 0.2, 0.0], "rotateExtent": [1.0, 1.0, 2.0], "speed": 12.0, "loop": false,
              "duration": 0.6}})");
    }

    // The check sits in a void helper because gtest's ASSERT macros cannot be used directly in a
    // constructor. A fatal failure raised while the fixture is constructed makes gtest skip the
    // test body, so no test runs on half-written content. The write's result converts to true on
    // failure.
    void Write(const std::string& name, const std::string& text) {
        ASSERT_FALSE(canopy::FileSystem::WriteFileAtomic(content_.File(name), text)) << name;
    }

    // Joins the messages of the whole log, whatever their level, one to a line. Tests stream it
    // into a failed error count so that the report shows what was logged.
    std::string Errors() const {
        std::string all;
        for (const canopy::LogEntry& e : log.entries()) {
            all += e.message + "\n";
        }
        return all;
    }

    // A failed ASSERT in here returns from this helper only and the calling test goes on, which is
    // one reason the tests check the manager for null themselves. When it returns, the camera
    // marked setCurrentAtAwake is expected to be live in the brain already.
    void LoadCameras() {
        // The build list has to be in place first, because LoadScene(0) refers to an entry by its
        // index.
        ASSERT_TRUE(canopy::Content::UseBuildList());
        canopy::SceneManager::LoadScene(0);
        Frame();
        Frame();
    }

    // As a member it is constructed before the constructor body that uses its path, and destroyed
    // before the EngineFixture base.
    canopy::testing::TempDir content_;
};

TEST_F(CameraContentSceneTest, OneManagedCameraOfEachKindRegistersAndTheFirstIsLive) {
    LoadCameras();
    EXPECT_EQ(log.Count(canopy::LogLevel::Error), 0) << Errors();
    CameraManager* manager = CameraManager::Instance();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->Brain(), nullptr);
    ASSERT_NE(manager->Camera(), nullptr);
    // Only components of the Managed kinds register. The eight plain virtual cameras on the child
    // objects, such as Clear Shot Low or List Back, are not counted.
    ASSERT_EQ(manager->ManagedCamera().size(), 6u);

    // The cast gives null both for an unknown name and for a camera of another kind, so the single
    // assertion below covers both cases for all six.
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
    // Shows that a reference by id is resolved to a live object: the scene gives only the number
    // 10, which is the object named Target.
    ASSERT_NE(plain->VirtualCamera()->follow(), nullptr);
    EXPECT_EQ(plain->VirtualCamera()->follow()->name(), "Target");

    // This camera is current because the scene sets setCurrentAtAwake on it, not because it comes
    // first in the file.
    EXPECT_EQ(manager->CurrentManagedCamera(), plain);
    EXPECT_EQ(manager->Brain()->ActiveVirtualCamera(), plain->VirtualCameraBase());
    EXPECT_TRUE(stateDriven->sceneObject().activeSelf());  // stays active
    // Mixing sets neither stayActivate nor setCurrentAtAwake, so its object is switched off when
    // it registers. It can still be found by name while inactive, as the lookups above show.
    EXPECT_FALSE(mixing->sceneObject().activeSelf());
}

TEST_F(CameraContentSceneTest, BlendsOrbitsAndInstructionsAreReadAsNestedRecords) {
    LoadCameras();
    ASSERT_EQ(log.Count(canopy::LogLevel::Error), 0) << Errors();
    CameraManager* manager = CameraManager::Instance();
    ASSERT_NE(manager, nullptr);
    // This is the brain's own blend from the scene file. It is separate from the manager's
    // defaultTransition asset, although both happen to say EaseInOut and one second.
    const canopy::CameraBlendDefinition& fallback = manager->Brain()->defaultBlend();
    EXPECT_EQ(fallback.style, canopy::BlendStyle::EaseInOut);
    EXPECT_FLOAT_EQ(fallback.time, 1.0f);

    auto* clearShot = dynamic_cast<ManagedClearShot*>(manager->GetManagedCamera("Clear Shot"));
    ASSERT_TRUE(clearShot && clearShot->ClearShot());
    // Linear and 0.5 differ from the brain's EaseInOut and 1.0, so a camera that received the
    // wrong record would show up here.
    EXPECT_EQ(clearShot->ClearShot()->blend.style, canopy::BlendStyle::Linear);
    EXPECT_FLOAT_EQ(clearShot->ClearShot()->blend.time, 0.5f);

    auto* freeLook = dynamic_cast<ManagedFreeLook*>(manager->GetManagedCamera("Free Look"));
    ASSERT_TRUE(freeLook && freeLook->FreeLook());
    // One field is taken from the first orbit and one from the last, with different values in
    // each, so swapped orbits or swapped height and radius would fail.
    EXPECT_FLOAT_EQ(freeLook->FreeLook()->topOrbit.height, 4.5f);
    EXPECT_FLOAT_EQ(freeLook->FreeLook()->bottomOrbit.radius, 1.3f);

    auto* blendList = dynamic_cast<ManagedBlendListCamera*>(manager->GetManagedCamera("Blend List"));
    ASSERT_TRUE(blendList && blendList->BlendListCamera());
    const auto& steps = blendList->BlendListCamera()->instructions;
    ASSERT_EQ(steps.size(), 2u);
    // The first instruction leaves its blend out: it keeps the record's default, a cut.
    EXPECT_EQ(steps[0].blend.style, canopy::BlendStyle::Cut);
    ASSERT_NE(steps[0].camera.Get(), nullptr);
    // The scene refers to id 73, a component on the child object. The component answers with the
    // name of its object, hence List Front.
    EXPECT_EQ(steps[0].camera->name(), "List Front");
    EXPECT_FLOAT_EQ(steps[1].hold, 2.0f);
    EXPECT_EQ(steps[1].blend.style, canopy::BlendStyle::EaseInOut);
    EXPECT_FLOAT_EQ(steps[1].blend.time, 1.5f);
}

TEST_F(CameraContentSceneTest, EachCameraBecomesLiveByItsTransition) {
    LoadCameras();
    CameraManager* manager = CameraManager::Instance();
    ASSERT_NE(manager, nullptr);
    // Virtual Camera has to come last. It is already current after the load, and a transition to
    // the current camera does nothing and never calls back, so placing it first would leave done
    // false until the limit ran out. At the end of the list the current camera is Blend List, and
    // the move back is a real one.
    for (const char* name :
         {"Free Look", "Clear Shot", "State Driven", "Mixing", "Blend List", "Virtual Camera"}) {
        SCOPED_TRACE(name);
        ManagedCamera* camera = manager->GetManagedCamera(name);
        ASSERT_NE(camera, nullptr);
        bool done = false;
        camera->Transition([&] { done = true; });
        // The longest transition here, Free Look's 2.5 seconds, needs about 150 frames and the
        // others about 60. The limit of 300 leaves room yet ends the wait if the callback never
        // comes.
        EXPECT_TRUE(FramesUntil([&] { return done; }, 300));
        // The callback reports the end of the transition, not the state of the brain, so the brain
        // gets one more frame before it is read.
        Frame();
        EXPECT_EQ(manager->Brain()->ActiveVirtualCamera(), camera->VirtualCameraBase());
        EXPECT_FALSE(manager->Brain()->IsBlending());
    }
    EXPECT_EQ(log.Count(canopy::LogLevel::Error), 0);
}

TEST_F(CameraContentSceneTest, AShakeFromContentMovesTheViewAndEnds) {
    LoadCameras();
    const Shake* asset = canopy::Content::Load<Shake>("shake.json");
    ASSERT_NE(asset, nullptr);
    // Play works through a const pointer: the loaded asset only describes the shake, and the
    // running ones are listed in CameraManager::shakes().
    asset->Play();
    Frame();
    // The shake shows up as an override of the view matrix, so the test looks for the override and
    // not for a moved transform.
    EXPECT_TRUE(CameraManager::Instance()->Camera()->hasCustomWorldToCameraMatrix());
    Frames(60);
    EXPECT_TRUE(CameraManager::shakes().empty());
    // The override must go with the last shake, or the camera would keep rendering from a stale
    // matrix instead of following its transform.
    EXPECT_FALSE(CameraManager::Instance()->Camera()->hasCustomWorldToCameraMatrix());
}

}  // namespace
}  // namespace QuorvelTools::CameraManager::testing
