// The example screen of the camera sample scene, driven through its buttons by scripted taps.
#include "quorvel_tools/camera_manager/camera_manager_example_ui.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/camera/camera_blend.h"
#include "platform/camera/camera_brain.h"
#include "platform/content/content.h"
#include "platform/core/scene_manager.h"
#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/input/scripted_touch_source.h"
#include "platform/math/vector3.h"
#include "quorvel_tools/camera_manager/camera_manager.h"
#include "quorvel_tools/camera_manager/managed_camera.h"
#include "tests/support/engine_fixture.h"

namespace QuorvelTools::CameraManager::testing {
namespace {

class CameraExampleUi : public canopy::testing::EngineFixture {
protected:
    static constexpr int kSampleBuildIndex = 1;  // "Cameras" in content/build.json

    // The buttons' heights above the screen's centre, top to bottom (one canvas unit a pixel here).
    static constexpr float kToManagedCamera = -340.0f;
    static constexpr float kToIndexOne = -470.0f;
    static constexpr float kToNamedBySpeed = -600.0f;
    static constexpr float kSkip = -730.0f;
    static constexpr float kShake = -860.0f;

    CameraExampleUi() : script(canopy::Input::UseTouchSource<canopy::ScriptedTouchSource>()) {
        canopy::Screen::SetSize(1080, 1920);
        canopy::Content::SetRoot(std::string(CANOPY_SOURCE_DIR) + "/content");
    }

    void SetUp() override {
        ASSERT_TRUE(canopy::Content::UseBuildList());
        canopy::SceneManager::LoadScene(kSampleBuildIndex);
        Frames(2);
        manager = CameraManager::Instance();
        ASSERT_NE(manager, nullptr);
        brain = manager->Brain();
        ASSERT_NE(brain, nullptr);
        ASSERT_NE(manager->CurrentManagedCamera(), nullptr);
        ASSERT_EQ(manager->CurrentManagedCamera()->name(), "Virtual Camera");
    }

    // A tap: down one frame, up the next, then one more frame for the click to be handled.
    void Tap(float y) {
        script.Press(0, {540.0f, 960.0f + y});
        script.Release(0);
        Frames(3);
    }

    [[nodiscard]] float BlendDuration() {
        canopy::CameraBlend* blend = brain->ActiveBlend();
        return blend ? blend->Duration() : -1.0f;
    }

    canopy::ScriptedTouchSource& script;
    CameraManager* manager = nullptr;
    canopy::CameraBrain* brain = nullptr;
};

TEST_F(CameraExampleUi, EachButtonDrivesTheCameras) {
    // Its own camera, by the manager's default transition (the clear shot has none of its own).
    Tap(kToManagedCamera);
    ManagedCamera* clearShot = manager->GetManagedCamera("Clear Shot");
    EXPECT_EQ(manager->CurrentManagedCamera(), clearShot);
    ASSERT_TRUE(brain->IsBlending());
    EXPECT_EQ(brain->ActiveBlend()->CamB(), clearShot->VirtualCameraBase());
    EXPECT_FLOAT_EQ(BlendDuration(), manager->DefaultTransition()->Duration());
    EXPECT_TRUE(FramesUntil([&] { return !brain->IsBlending(); }, 120));

    // Camera 1 with the override, not that camera's own slower default.
    Tap(kToIndexOne);
    ManagedCamera* second = manager->GetManagedCamera(1);
    EXPECT_EQ(manager->CurrentManagedCamera(), second);
    ASSERT_NE(second->DefaultTransition(), nullptr);
    EXPECT_NE(second->DefaultTransition()->Duration(), 1.5f);
    EXPECT_FLOAT_EQ(BlendDuration(), 1.5f);

    // Skipping keeps the share of the blend already done and ends it in a tenth of a second.
    const float shareBefore = brain->ActiveBlend()->TimeInBlend() / BlendDuration();
    Tap(kSkip);
    ASSERT_TRUE(brain->IsBlending()) << "a tenth of a second is six frames";
    EXPECT_FLOAT_EQ(BlendDuration(), CameraManagerExampleUI::kSkipDuration);
    EXPECT_GE(brain->ActiveBlend()->TimeInBlend() / BlendDuration(), shareBefore);
    Frames(6);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_LT(manager->currentTransition->progression, 1.0f) << "the transition keeps its own timing";

    // By speed to the camera of the fixed name: the distance from the rendering camera over 5.
    Frames(240);  // the free look settles
    ManagedCamera* named = manager->GetManagedCamera(CameraManagerExampleUI::kCameraName);
    ASSERT_NE(named, nullptr);
    const float distance = canopy::Vector3::Distance(named->VirtualCameraBase()->transform().position(),
                                                     manager->transform().position());
    ASSERT_GT(distance, 1.0f);
    Tap(kToNamedBySpeed);
    EXPECT_EQ(manager->CurrentManagedCamera(), named);
    EXPECT_NEAR(BlendDuration(), distance / CameraManagerExampleUI::kTransitionSpeed, 1e-3f);

    Tap(kShake);
    EXPECT_EQ(CameraManager::shakes().size(), 1u);
    EXPECT_TRUE(manager->Camera()->hasCustomWorldToCameraMatrix());
    EXPECT_TRUE(FramesUntil([] { return CameraManager::shakes().empty(); }, 120));

    EXPECT_EQ(log.Count(canopy::LogLevel::Error), 0);
}

TEST_F(CameraExampleUi, SkippingWithNoBlendRunningChangesNothing) {
    Tap(kSkip);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_EQ(manager->CurrentManagedCamera()->name(), "Virtual Camera");
    EXPECT_EQ(log.Count(canopy::LogLevel::Error), 0);
}

}  // namespace
}  // namespace QuorvelTools::CameraManager::testing
