#include <gtest/gtest.h>

#include <cstdint>

#include "game/attempt_watcher.h"
#include "game/menus/title.h"
#include "tests/game/main_scene_fixture.h"

namespace game::testing {
namespace {

using QuorvelTools::Menus::Menu;

// The title screen over the first load of the real main scene.
class TitleTest : public MainSceneFixture {
protected:
    static Menus::Title* Title() {
        return QuorvelTools::Menus::MenuManager::Instance()->GetMenu<Menus::Title>();
    }
    static bool TitleShown() { return Title() && Title()->State() == Menu::States::Shown; }
    static bool LevelUp() { return Screens().Game() && Screens().Game()->IsDisplayed(); }

    // Frames from the load until the title starts to go; what was seen on the way.
    struct Seen {
        std::int64_t titleFrom = -1;  // first frame that ended with the title shown
        std::int64_t levelFrom = -1;  // first frame that ended with the in-game screen up
        float shownAt = 0.0f;         // real time then
        float leftAt = 0.0f;          // real time of the first frame that ended without it shown
        std::int64_t leftFrame = -1;  // and that frame
    };
    Seen WatchTheTitle(int tapAtFrame = -1) {
        Seen seen;
        for (int frame = 0; frame < 600; ++frame) {
            if (frame == tapAtFrame) {
                script->Press(0, kCentre);
                script->Release(0);
            }
            Frame();
            const bool shown = Title() && TitleShown();
            if (shown && seen.titleFrom < 0) {
                seen.titleFrom = canopy::Time::frameCount();
                seen.shownAt = canopy::Time::unscaledTime();
            }
            if (QuorvelTools::Menus::MenuManager::Instance() && LevelUp() && seen.levelFrom < 0) {
                seen.levelFrom = canopy::Time::frameCount();
            }
            if (seen.titleFrom >= 0 && !shown) {
                seen.leftAt = canopy::Time::unscaledTime();
                seen.leftFrame = canopy::Time::frameCount();
                return seen;
            }
        }
        ADD_FAILURE() << "the title never went";
        return seen;
    }
    // After the title's fade: the player can start the run, and the title's tap did not.
    void ExpectTheLevelWaitsForItsStart() {
        ASSERT_TRUE(FramesUntil([] { return !Menus::Title::IsUp(); }));
        ASSERT_TRUE(FramesUntil([] { return WaitsForStartTap(); }));
        EXPECT_EQ(PlayerController::Instance()->State(), ECharacterState::Idle);
        EXPECT_EQ(PlayerController::Instance()->UmbrellaOpenVal(), 0.0f);
        TapToStart();
    }
};

TEST_F(TitleTest, WithoutATapItStaysForItsTimeOverTheDrawnLevelThenGoes) {
    LoadMainScene();
    const Seen seen = WatchTheTitle();
    ASSERT_GE(seen.titleFrom, 0);
    EXPECT_LE(seen.titleFrom, seen.levelFrom) << "up before the level is, so no frame shows an empty sky";
    EXPECT_GT(seen.leftFrame, seen.levelFrom) << "a frame of the level was drawn beneath it";
    const float shownFor = seen.leftAt - seen.shownAt;
    EXPECT_GE(shownFor, Menus::Title::kMinSeconds - 0.02f);
    EXPECT_LE(shownFor, Menus::Title::kMinSeconds + 0.05f);
    ExpectTheLevelWaitsForItsStart();
}

TEST_F(TitleTest, ATapMovesOnAtOnceOnceTheLevelIsDrawnAndStartsNothing) {
    // Frame 1 builds the scene: a tap then lands on the title before the level has been drawn;
    // later taps land on a title over a drawn level.
    for (const int tapAt : {1, 2, 30}) {
        SCOPED_TRACE(tapAt);
        RestartEngine();
        LoadMainScene();
        const Seen seen = WatchTheTitle(tapAt);
        ASSERT_GE(seen.levelFrom, 0);
        EXPECT_GT(seen.leftFrame, seen.levelFrom) << "not before a frame of the level was drawn beneath it";
        EXPECT_GT(seen.leftAt - seen.shownAt, 0.0f) << "shown for at least a frame";
        EXPECT_LE(seen.leftAt - seen.shownAt, static_cast<float>(tapAt + 4) / 60.0f)
            << "well before its time";
        ExpectTheLevelWaitsForItsStart();
    }
}

TEST_F(TitleTest, ARestartDoesNotShowItAgainButTheNextRunOfTheAppDoes) {
    Boot();
    Screens().Game<Menus::Game>()->Reload();
    for (int frame = 0; frame < 120; ++frame) {
        Frame();
        EXPECT_FALSE(Menus::Title::IsUp()) << "frame " << frame << " after the restart";
    }
    ASSERT_TRUE(WaitForLevel());
    RestartEngine();
    LoadMainScene();
    EXPECT_TRUE(FramesUntil([] { return Menus::Title::IsUp(); }, 5));
}

}  // namespace
}  // namespace game::testing
