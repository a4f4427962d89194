#include <gtest/gtest.h>

#include <string>

#include "platform/camera/virtual_camera_base.h"
#include "platform/core/scene_object.h"
#include "quorvel_tools/camera_manager/camera_manager.h"
#include "quorvel_tools/camera_manager/managed_camera.h"
#include "quorvel_tools/level_manager/level_manager.h"
#include "tests/game/main_scene_fixture.h"

namespace game::testing {
namespace {

using QuorvelTools::CameraManager::CameraManager;
using QuorvelTools::LevelManager::LevelManager;

class GameFlowTest : public MainSceneFixture {
protected:
    static std::string ActiveLevelId() { return LevelManager::Instance()->ActiveLevelData()->Id(); }
    static canopy::VirtualCameraBase* VirtualCamera(int index) {
        return CameraManager::Instance()->GetManagedCamera(index)->VirtualCameraBase();
    }
    // Real seconds until `done` holds, frames of 1/60 s.
    template <class F>
    double RealSecondsUntil(F&& done) {
        const float start = canopy::Time::realtimeSinceStartup();
        EXPECT_TRUE(FramesUntil(done, 60 * 10));
        return canopy::Time::realtimeSinceStartup() - start;
    }
};

// A negative index is no level the game could have saved: before, it never showed a level at all.
TEST_F(GameFlowTest, AFirstStartOrAnUnreadableRecordPlaysLevelOne) {
    for (const char* record : {"", "{\"realLevelIndex\":", "[]", "{\"realLevelIndex\":-3}"}) {
        SCOPED_TRACE(record);
        if (*record) {
            WriteSave(record);
        }
        Boot();
        EXPECT_EQ(Caption(), "Level 1");
        EXPECT_EQ(ActiveLevelId(), "level_01");
        EXPECT_FALSE(Shown(Screens().Loading()));
        EXPECT_EQ(Screens().Game<Menus::Game>()->progress->fillAmount(), 0.0f);
        canopy::Transform* runner = &PlayerController::Instance()->transform();
        for (int camera : {0, 1}) {
            EXPECT_EQ(VirtualCamera(camera)->follow(), runner);
            EXPECT_EQ(VirtualCamera(camera)->lookAt(), runner);
        }
        EXPECT_NE(AnalyticsFile().find(R"("event":"ProgressionStart","level":1)"), std::string::npos);
        RestartEngine();
    }
}

TEST_F(GameFlowTest, AWinReportsSavesShowsTheWinScreenAfterThreeRealSecondsAndMovesOn) {
    WriteSave(R"({"realLevelIndex":4})");
    Boot();
    EXPECT_EQ(Caption(), "Level 5");
    EXPECT_EQ(ActiveLevelId(), "level_05");
    TapToStart();
    canopy::Time::SetTimeScale(0.5f);  // the wait is real time: the time scale must not stretch it
    MoveToFinish();
    ASSERT_TRUE(FramesUntil([] { return PlayerController::Instance()->State() == ECharacterState::Win; }));
    EXPECT_EQ(SaveFile(), R"({"realLevelIndex":5})") << "on disk before the win screen";
    const std::string analytics = AnalyticsFile();
    const auto complete = analytics.find(R"("event":"ProgressionComplete","level":5)");
    ASSERT_NE(complete, std::string::npos);
    EXPECT_NE(analytics.find(R"("event":"PostTime","level":5)", complete), std::string::npos);
    EXPECT_FALSE(Shown(Screens().Win()));
    EXPECT_NEAR(RealSecondsUntil([] { return Screens().Win()->IsShownOrAlmost(); }), 3.0, 0.05);
    EXPECT_EQ(CameraManager::Instance()->CurrentManagedCamera(),
              CameraManager::Instance()->GetManagedCamera(1));
    EXPECT_TRUE(Shown(Screens().Game())) << "the in-game screen stays beneath";

    ASSERT_TRUE(FramesUntil([] { return Shown(Screens().Win()); }));
    TapButton();
    ASSERT_TRUE(WaitForLevel());
    EXPECT_EQ(Caption(), "Level 6");
    EXPECT_EQ(ActiveLevelId(), "level_06");
    EXPECT_EQ(VirtualCamera(0)->follow(), &PlayerController::Instance()->transform())
        << "the cameras of the new scene follow the new runner";
    EXPECT_FLOAT_EQ(canopy::Time::timeScale(), 1.0f) << "each attempt starts at time scale 1";
}

TEST_F(GameFlowTest, AFailureReportsKeepsTheLevelAndShowsTheFailScreenAfterOneRealSecond) {
    WriteSave(R"({"realLevelIndex":4})");
    Boot();
    TapToStart();
    canopy::Time::SetTimeScale(0.5f);
    DropIntoGap();
    ASSERT_TRUE(FramesUntil([] { return PlayerController::Instance()->State() == ECharacterState::Fall; }));
    const std::string analytics = AnalyticsFile();
    const auto failed = analytics.find(R"("event":"ProgressionFailed","level":5)");
    ASSERT_NE(failed, std::string::npos);
    EXPECT_NE(analytics.find(R"("event":"PostTime","level":5)", failed), std::string::npos);
    EXPECT_EQ(SaveFile(), R"({"realLevelIndex":4})") << "a failure writes nothing";
    EXPECT_EQ(VirtualCamera(0)->follow(), nullptr);
    EXPECT_EQ(VirtualCamera(0)->lookAt(), nullptr);
    EXPECT_NEAR(RealSecondsUntil([] { return Screens().Fail()->IsShownOrAlmost(); }), 1.0, 0.05);

    ASSERT_TRUE(FramesUntil([] { return Shown(Screens().Fail()); }));
    TapButton();
    ASSERT_TRUE(WaitForLevel());
    EXPECT_EQ(Caption(), "Level 5");
    EXPECT_EQ(ActiveLevelId(), "level_05");
}

TEST_F(GameFlowTest, ATutorialStepSlowsTimeUntilThePlayerLiftsTheFinger) {
    Boot();
    TapToStart();
    auto* tutorial = Screens().FTUE<Menus::FTUE>();
    ASSERT_TRUE(FramesUntil([&] { return Shown(tutorial); }, 60 * 20));
    EXPECT_EQ(tutorial->text->text(), "Swipe up to open your umbrella");
    EXPECT_TRUE(tutorial->animator->sceneObject().activeSelf());
    EXPECT_EQ(tutorial->animator->currentStateName(), "SwipeUp");
    EXPECT_TRUE(tutorial->HasListener());
    RunFor(2.0);  // the slow-down tweens on game time, which itself slows
    EXPECT_FLOAT_EQ(canopy::Time::timeScale(), 0.5f);

    script->Press(0, {540.0f, 700.0f});
    script->MoveTo(0, {540.0f, 900.0f}, 5);
    script->Release(0);
    Frames(7);
    EXPECT_EQ(PlayerController::Instance()->UmbrellaOpenVal(), 1.0f) << "the same swipe opened the umbrella";
    EXPECT_FALSE(tutorial->HasListener()) << "dismissed by the swipe";
    RunFor(2.0);
    EXPECT_FLOAT_EQ(canopy::Time::timeScale(), 1.0f);
    EXPECT_FALSE(tutorial->IsDisplayed());
    tutorial->HideEvent();  // a stray dismissal with nothing up is harmless
    EXPECT_FLOAT_EQ(canopy::Time::timeScale(), 1.0f);
}

TEST_F(GameFlowTest, ARestartDuringTheTutorialSlowDownStartsAtTimeScaleOne) {
    Boot();
    canopy::Time::SetTimeScale(0.5f);
    GameManager::Instance()->Restart();
    Frame();
    ASSERT_TRUE(WaitForLevel());
    EXPECT_FLOAT_EQ(canopy::Time::timeScale(), 1.0f);
}

TEST_F(GameFlowTest, ASecondGameManagerRemovesItsOwnComponentAndStillResetsTheTimeScale) {
    Boot();
    GameManager* first = GameManager::Instance();
    canopy::Time::SetTimeScale(0.25f);
    auto& extra = canopy::SceneObject::Create("Extra");
    extra.AddComponent<GameManager>();
    EXPECT_FLOAT_EQ(canopy::Time::timeScale(), 1.0f);
    Frame();
    EXPECT_EQ(extra.GetComponent<GameManager>(), nullptr);
    EXPECT_TRUE(extra.activeSelf()) << "only the component goes";
    EXPECT_EQ(GameManager::Instance(), first);
}

TEST_F(GameFlowTest, ALevelOfAnotherClassIsReportedAndTheLoadingScreenStays) {
    script = &canopy::Input::UseTouchSource<canopy::ScriptedTouchSource>();
    canopy::Content::SetRoot(std::string(CANOPY_SOURCE_DIR) + "/content");
    ASSERT_TRUE(canopy::Content::UseBuildList());
    canopy::SceneManager::LoadScene(0);
    Frame();  // the scene is built; its components start in the next frame
    LevelManager::Instance()->SetLevelSequence(
        canopy::Content::Load<QuorvelTools::LevelManager::LevelSequences::LevelSequence>(
            "samples/levels/sequence.json"));
    Frames(3);
    EXPECT_TRUE(log.Contains(canopy::LogLevel::Error, "not a GamePrefabLevel"));
    EXPECT_TRUE(Shown(Screens().Loading()));
    EXPECT_FALSE(Screens().Game()->IsDisplayed());
}

// A runner that falls through a gap's lose volume goes on falling onto the catch-all floor far
// below: one lost run, one failure reported, one fail screen.
TEST_F(GameFlowTest, OneFallIsOneFailureThoughTheRunnerCrossesTwoLoseVolumes) {
    Boot();
    TapToStart();
    DropIntoGap();
    ASSERT_TRUE(FramesUntil([] { return Shown(Screens().Fail()); }));
    const float below = PlayerController::Instance()->transform().position().y;
    RunFor(8.0);
    ASSERT_LT(PlayerController::Instance()->transform().position().y, below - 30.0f)
        << "the runner fell on through the floor's volume";
    const std::string analytics = AnalyticsFile();
    std::size_t failures = 0;
    for (auto at = analytics.find("ProgressionFailed"); at != std::string::npos;
         at = analytics.find("ProgressionFailed", at + 1)) {
        ++failures;
    }
    EXPECT_EQ(failures, 1u);
}

}  // namespace
}  // namespace game::testing
