/*
 * Plays whole attempts in the main scene and checks what each leaves behind: the saved level
 * index, analytics events, visible screens, camera targets and the time scale. A typical test
 * writes a save, boots, taps to start, then drives the runner to the finish or into a gap and
 * steps frames until the expected state appears. The save has to be written before the boot that
 * is meant to read it. Tests that loop over cases restart the engine after each one, but files on
 * disk carry over, so the order of cases and the earlier length of the analytics file matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/camera/camera_brain.h"
#include "platform/camera/virtual_camera_base.h"
#include "platform/core/file_system.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"
#include "quorvel_tools/camera_manager/camera_manager.h"
#include "quorvel_tools/camera_manager/managed_camera.h"
#include "quorvel_tools/level_manager/level_manager.h"
#include "tests/game/main_scene_fixture.h"

namespace game::testing {
namespace {

using QuorvelTools::CameraManager::CameraManager;
using QuorvelTools::LevelManager::LevelManager;

// The static helpers go through manager singletons and dereference them unchecked, so they need a
// loaded scene, and ActiveLevelId also needs an active level.
class GameFlowTest : public MainSceneFixture {
protected:
    static std::string ActiveLevelId() { return LevelManager::Instance()->ActiveLevelData()->Id(); }
    static canopy::VirtualCameraBase* VirtualCamera(int index) {
        return CameraManager::Instance()->GetManagedCamera(index)->VirtualCameraBase();
    }
    // Real seconds until `done` holds, frames of 1/60 s.
    template <class F>
    double RealSecondsUntil(F&& done) {
        // Timed on the real clock, so a changed time scale does not distort the result. Frames are
        // about 0.017 s apart, which is why callers compare with a tolerance of 0.05 s. The wait
        // is capped at 600 frames, and a timeout is recorded as a failure while the elapsed time
        // is still returned.
        const float start = canopy::Time::realtimeSinceStartup();
        EXPECT_TRUE(FramesUntil(done, 60 * 10));
        return canopy::Time::realtimeSinceStartup() - start;
    }
};

// A negative index is no level the game could have saved: before, it never showed a level at all.
TEST_F(GameFlowTest, AFirstStartOrAnUnreadableRecordPlaysLevelOne) {
    // The records are, in order: no save at all, JSON cut off in the middle, valid JSON that is
    // not an object, and a well-formed object with a negative index.
    for (const char* record : {"", "{\"realLevelIndex\":", "[]", "{\"realLevelIndex\":-3}"}) {
        SCOPED_TRACE(record);
        // The empty record stands for a first start, so nothing is written. It comes first in the
        // list because a save written by another case would still be on disk.
        if (*record) {
            WriteSave(record);
        }
        Boot();
        EXPECT_EQ(Caption(), "Level 1");
        EXPECT_EQ(ActiveLevelId(), "level_01");
        EXPECT_FALSE(Shown(Screens().Loading()));
        EXPECT_EQ(Screens().Game<Menus::Game>()->progress->fillAmount(), 0.0f);
        canopy::Transform* runner = &PlayerController::Instance()->transform();
        // Both managed cameras must be aimed at the runner from the start, since a win switches
        // from one to the other.
        for (int camera : {0, 1}) {
            EXPECT_EQ(VirtualCamera(camera)->follow(), runner);
            EXPECT_EQ(VirtualCamera(camera)->lookAt(), runner);
        }
        EXPECT_NE(AnalyticsFile().find(R"("event":"ProgressionStart","level":1)"), std::string::npos);
        RestartEngine();
    }
}

TEST_F(GameFlowTest, AWinReportsSavesShowsTheWinScreenAfterThreeRealSecondsAndMovesOn) {
    // The saved index counts from zero while captions and level ids count from one: 4 is shown as
    // "Level 5" and loads level_05, and winning it stores 5.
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
    // The search starts at the completion event, so the time report has to come after it in the
    // file.
    EXPECT_NE(analytics.find(R"("event":"PostTime","level":5)", complete), std::string::npos);
    EXPECT_FALSE(Shown(Screens().Win()));
    // At time scale 0.5 a wait of three game seconds would take six real ones, far outside the
    // tolerance, so this tells the two clocks apart.
    EXPECT_NEAR(RealSecondsUntil([] { return Screens().Win()->IsShownOrAlmost(); }), 3.0, 0.05);
    EXPECT_EQ(CameraManager::Instance()->CurrentManagedCamera(),
              CameraManager::Instance()->GetManagedCamera(1));
    EXPECT_TRUE(Shown(Screens().Game())) << "the in-game screen stays beneath";

    // The timing above ends when the screen is shown or almost so; the tap waits until it counts
    // as fully shown.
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
    // After a loss the camera lets go of the runner, so it does not follow the fall.
    EXPECT_EQ(VirtualCamera(0)->follow(), nullptr);
    EXPECT_EQ(VirtualCamera(0)->lookAt(), nullptr);
    // Counted in game time, this one-second wait would measure two seconds at the halved time
    // scale.
    EXPECT_NEAR(RealSecondsUntil([] { return Screens().Fail()->IsShownOrAlmost(); }), 1.0, 0.05);

    ASSERT_TRUE(FramesUntil([] { return Shown(Screens().Fail()); }));
    TapButton();
    ASSERT_TRUE(WaitForLevel());
    // The index is still 4, so the button replays the same level.
    EXPECT_EQ(Caption(), "Level 5");
    EXPECT_EQ(ActiveLevelId(), "level_05");
}

TEST_F(GameFlowTest, ATutorialStepSlowsTimeUntilThePlayerLiftsTheFinger) {
    // No save is written, so this plays level one, whose track brings up the tutorial step.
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

    // An upward swipe of 200 pixels spread over five frames. The seven frames stepped afterwards
    // cover the five of movement and leave two for the press and the release.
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
    // The reload takes effect at the end of a frame, so one has to pass before waiting for the new
    // level.
    Frame();
    ASSERT_TRUE(WaitForLevel());
    EXPECT_FLOAT_EQ(canopy::Time::timeScale(), 1.0f);
}

// An attempt ends once, by whichever comes first: a second finish must not advance the level twice,
// a finish after a loss must not advance it at all, and neither end is reported twice.
TEST_F(GameFlowTest, AnAttemptEndsOnceWhateverComesAfterItsEnd) {
    enum End { Finish, Loss };
    // Each case lists the ends in the order they arrive, then the save and event counts expected.
    // For {Loss, Finish} the save stays at 4, with no completion and one failure, because the loss
    // came first.
    const struct {
        std::vector<End> ends;
        const char* saved;
        std::size_t completions;
        std::size_t failures;
    } cases[] = {
        {{Finish, Finish}, R"({"realLevelIndex":5})", 1, 0},
        {{Finish, Loss}, R"({"realLevelIndex":5})", 1, 0},
        {{Loss, Finish}, R"({"realLevelIndex":4})", 0, 1},
        {{Loss, Loss, Finish}, R"({"realLevelIndex":4})", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.ends));
        WriteSave(R"({"realLevelIndex":4})");
        // The analytics file keeps growing from case to case, so its length is noted here and only
        // the text added after it is counted.
        const std::size_t analyticsBefore = AnalyticsFile().size();
        Boot();
        TapToStart();
        auto* player = PlayerController::Instance();
        // The finish line and the lose trigger are looked up from the runner's parent object,
        // which holds the level they share.
        EndLine* line = player->sceneObject().parentObject()->GetComponentInChildren<EndLine>();
        LoseTrigger* lose = player->sceneObject().parentObject()->GetComponentInChildren<LoseTrigger>();
        auto* runner = player->sceneObject().GetComponentInChildren<canopy::Collider>();
        ASSERT_TRUE(line && lose && runner && line->endLineTrigger);
        for (End end : c.ends) {
            if (end == Finish) {
                // The trigger callback is called directly with the runner's collider, so the ends
                // come in exactly the listed order whatever the runner's position.
                line->endLineTrigger->OnTriggerEnter(*runner);
            } else {
                lose->Lose();
            }
            Frame();
        }
        // Longer than both the three-second win wait and the one-second fail wait, so a wrongly
        // started second end screen would be up by now.
        RunFor(4.0);
        EXPECT_EQ(SaveFile(), c.saved);
        const std::string analytics = AnalyticsFile().substr(analyticsBefore);
        const auto count = [&](std::string_view event) {
            std::size_t n = 0;
            for (auto at = analytics.find(event); at != std::string::npos;
                 at = analytics.find(event, at + 1)) {
                ++n;
            }
            return n;
        };
        EXPECT_EQ(count("ProgressionComplete"), c.completions);
        EXPECT_EQ(count("ProgressionFailed"), c.failures);
        EXPECT_EQ(count("PostTime"), 1u);
        // Comparing the two flags for inequality passes when exactly one screen is up and fails
        // for both or neither.
        EXPECT_NE(Shown(Screens().Win()), Shown(Screens().Fail())) << "one end screen";
        RestartEngine();
    }
}

// A restart reloads the main scene, rendering camera and all, while the camera manager's object is
// kept: before, the reloaded camera and brain stayed beside it (2 and 2 after one restart), the
// scene drew twice and the kept brain, the one the game blends and shakes, was drawn over.
TEST_F(GameFlowTest, EveryAttemptHasOneRenderingCameraAndOneBrain) {
    Boot();
    CameraManager* kept = CameraManager::Instance();
    for (int restart = 0; restart < 3; ++restart) {
        SCOPED_TRACE(restart);
        GameManager::Instance()->Restart();
        // The highest counts over all sampled frames are kept, so a duplicate that lives for a
        // single frame during the reload is still caught.
        std::size_t mostCameras = 0;
        std::size_t mostBrains = 0;
        const auto count = [&] {
            mostCameras = std::max(mostCameras, canopy::Camera::allCameras().size());
            mostBrains = std::max(mostBrains, canopy::FindObjectsByType<canopy::CameraBrain>().size());
        };
        Frame();  // the scene is built at its end
        count();
        // The condition also samples the counts, so every frame of the wait is checked. The null
        // check on the runner matters because it may not exist yet while the level loads.
        ASSERT_TRUE(FramesUntil([&] {
            count();
            return Shown(Screens().Game()) && PlayerController::Instance() &&
                   PlayerController::Instance()->State() == ECharacterState::Idle;
        }));
        for (int frame = 0; frame < 5; ++frame) {
            Frame();
            count();
        }
        EXPECT_EQ(mostCameras, 1u);
        EXPECT_EQ(mostBrains, 1u);
        EXPECT_EQ(CameraManager::Instance(), kept);
        // The manager outlives the reload, so it has to take up the new scene's main camera
        // instead of keeping a pointer to the old one.
        EXPECT_EQ(kept->Camera(), canopy::Camera::main());
        EXPECT_EQ(VirtualCamera(0)->follow(), &PlayerController::Instance()->transform());
    }
}

TEST_F(GameFlowTest, ASecondGameManagerRemovesItsOwnComponentAndStillResetsTheTimeScale) {
    Boot();
    GameManager* first = GameManager::Instance();
    // A value other than 1 makes the reset visible.
    canopy::Time::SetTimeScale(0.25f);
    auto& extra = canopy::SceneObject::Create("Extra");
    extra.AddComponent<GameManager>();
    // Checked before any frame runs, so the reset has to happen while the component is being
    // added; its removal is checked one frame later.
    EXPECT_FLOAT_EQ(canopy::Time::timeScale(), 1.0f);
    Frame();
    EXPECT_EQ(extra.GetComponent<GameManager>(), nullptr);
    EXPECT_TRUE(extra.activeSelf()) << "only the component goes";
    EXPECT_EQ(GameManager::Instance(), first);
}

TEST_F(GameFlowTest, ALevelOfAnotherClassIsReportedAndTheLoadingScreenStays) {
    // The start-up is done step by step here because the level sequence must be swapped after the
    // scene is built but before its components start and load a level.
    script = &canopy::Input::UseTouchSource<canopy::ScriptedTouchSource>();
    canopy::Content::SetRoot(std::string(CANOPY_SOURCE_DIR) + "/content");
    ASSERT_TRUE(canopy::Content::UseBuildList());
    canopy::SceneManager::LoadScene(0);
    Frame();  // the scene is built; its components start in the next frame
    // A sequence of one level whose root is a test level, not the game's, from a folder of its own.
    const canopy::testing::TempDir other;
    const std::pair<const char*, const char*> files[] = {
        {"sequence.json",
         R"({"type": "LevelSequenceByLoop", "fields": {"m_levelsData": [{"path": "level.json"}]}})"},
        {"level.json",
         R"({"type": "PrefabLevelData", "fields": {"m_id": "other", "m_levelRef": {"path": "other.json"}}})"},
        {"other.json", R"({"root": {"name": "Other", "components": [{"type": "Tests.PrefabLevel"}]}})"}};
    // The write returns something that tests true on failure, hence ASSERT_FALSE.
    for (const auto& [name, text] : files) {
        ASSERT_FALSE(canopy::FileSystem::WriteFileAtomic(other.File(name), text)) << name;
    }
    // The content root moves only now, since the main scene had to load from the real content; the
    // short paths in the three files resolve against this folder.
    canopy::Content::SetRoot(other.path());
    LevelManager::Instance()->SetLevelSequence(
        canopy::Content::Load<QuorvelTools::LevelManager::LevelSequences::LevelSequence>("sequence.json"));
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
    // The height when the fail screen appears is the reference: from -10, say, the runner must get
    // below -40. Without that drop, a single failure would not show that the second volume was
    // ignored.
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
