#include <gtest/gtest.h>

#include <string>

#include "game/menus/ftue_dismiss.h"
#include "quorvel_tools/touch_input/touch_input_handler.h"
#include "tests/game/main_scene_fixture.h"

namespace game::testing {
namespace {

// The tutorial screen of the real main scene, shown as a tutorial step shows it, and dismissed (or
// not) by scripted fingers as a player would.
class FtueDismissTest : public MainSceneFixture {
protected:
    Menus::FTUE* Tutorial() { return Screens().FTUE<Menus::FTUE>(); }
    void ShowHint(EFtueAnim anim) {
        Menus::FTUE* tutorial = Tutorial();
        tutorial->ShowImmediately({}, false);
        tutorial->SetAnimation(anim);
        tutorial->SetText("hint");
        tutorial->AddListener([this] { ++dismissals; });
        Frame();
    }
    int dismissals = 0;
};

struct DismissCase {
    const char* what;
    EFtueAnim anim;
    bool downBeforeHint;   // the finger was pressed before the hint came up, and stays down
    canopy::Vector2 move;  // screen pixels, dragged over 8 frames
    bool lift;
    bool dismissed;
};

TEST_F(FtueDismissTest, AHintGoesWithTheDragItShowsFromAnyFingerAlsoOneAlreadyDown) {
    const DismissCase cases[] = {
        {"up drag, finger held since before the hint", EFtueAnim::SwipeUp, true, {0, 120}, false, true},
        {"up drag, new finger", EFtueAnim::SwipeUp, false, {0, 120}, true, true},
        {"down drag on a swipe-up hint", EFtueAnim::SwipeUp, true, {0, -120}, false, false},
        {"a held finger lifted without a drag", EFtueAnim::SwipeUp, true, {0, 0}, true, false},
        {"a tap on a swipe-up hint", EFtueAnim::SwipeUp, false, {0, 0}, true, false},
        {"an upward twitch below a drag", EFtueAnim::SwipeUp, false, {0, 30}, true, false},
        {"sideways drag on a swipe-up hint", EFtueAnim::SwipeUp, true, {150, 0}, false, false},
        {"down drag, finger held", EFtueAnim::SwipeDown, true, {0, -120}, false, true},
        {"up drag on a swipe-down hint", EFtueAnim::SwipeDown, false, {0, 120}, true, false},
        {"a tap on a hint without a swipe", EFtueAnim::None, false, {0, 0}, true, true},
        {"any drag on a hint without a swipe", EFtueAnim::None, true, {-90, 60}, false, true},
        {"lifting a finger that was down before a hint without a swipe",
         EFtueAnim::None,
         true,
         {0, 0},
         true,
         false},
    };
    const canopy::Vector2 at{540.0f, 700.0f};
    for (const DismissCase& c : cases) {
        SCOPED_TRACE(c.what);
        Boot();
        TapToStart();
        dismissals = 0;
        if (c.downBeforeHint) {
            script->Press(0, at);
            Frames(3);
        }
        ShowHint(c.anim);
        if (!c.downBeforeHint) {
            script->Press(0, at);
        }
        script->MoveTo(0, at + c.move, 8);
        if (c.lift) {
            script->Release(0);
        }
        Frames(12);
        EXPECT_EQ(dismissals > 0, c.dismissed);
        RestartEngine();
    }
}

// The dismissal listens from the load on, while its screen is still switched off, so that the first
// hint of a run adds no listener in the middle of it; a control whose screen never showed lets go
// of the touches when its scene goes, so reloading the scene again and again adds none.
TEST_F(FtueDismissTest, TheDismissalListensFromTheLoadAndLetsGoWhenItsSceneGoes) {
    using QuorvelTools::TouchInput::TouchInputHandler;
    Boot();
    QuorvelTools::TouchInput::TouchManager* touches = TouchInputHandler::FindTouchManager();
    ASSERT_NE(touches, nullptr);
    // The first load makes the touch manager after the screens: from the second on it is there.
    auto reload = [&] {
        canopy::SceneManager::LoadScene(0);
        Frame();  // the scene is built at the end of the frame
        ASSERT_TRUE(WaitForLevel());
        ASSERT_FALSE(Tutorial()->IsDisplayed());
    };
    const std::size_t before = touches->OnTouchHeld.count();
    reload();
    const std::size_t down = touches->OnTouchDown.count();
    const std::size_t held = touches->OnTouchHeld.count();
    EXPECT_EQ(held, before + 1) << "the hidden screen's dismissal listens";
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        reload();
        EXPECT_EQ(touches->OnTouchDown.count(), down);
        EXPECT_EQ(touches->OnTouchHeld.count(), held);
    }
    // And it dismisses the first hint it is shown.
    TapToStart();
    ShowHint(EFtueAnim::SwipeUp);
    script->Press(0, kCentre);
    script->MoveTo(0, kCentre + canopy::Vector2{0.0f, 120.0f}, 8);
    Frames(10);
    EXPECT_GT(dismissals, 0);
}

// A step entered while the previous hint still fades out shows the screen again without switching
// it off and on: the new hint asks for a drag of its own, not the rest of the last one.
TEST_F(FtueDismissTest, AHintShownDuringTheLastOnesFadeNeedsItsOwnDrag) {
    Boot();
    script->Press(0, kCentre);
    Frames(3);
    Menus::FTUE* tutorial = Tutorial();
    tutorial->ShowImmediately({}, false);
    tutorial->SetAnimation(EFtueAnim::SwipeUp);
    tutorial->AddListener([tutorial] {
        tutorial->Hide({}, nullptr, true);
        tutorial->RemoveListener();
    });
    Frame();
    const canopy::Vector2 up{0.0f, 60.0f};
    script->MoveTo(0, kCentre + up, 6);
    Frames(7);
    ASSERT_EQ(tutorial->State(), QuorvelTools::Menus::Menu::States::Hide) << "the first hint fades out";
    ShowHint(EFtueAnim::SwipeUp);
    script->MoveTo(0, kCentre + up + canopy::Vector2{0.0f, 20.0f}, 3);
    Frames(4);
    EXPECT_EQ(dismissals, 0);
    script->MoveTo(0, kCentre + up + canopy::Vector2{0.0f, 80.0f}, 4);
    Frames(5);
    EXPECT_GT(dismissals, 0);
}

// The same drag that dismisses a hint steers the umbrella: the dismissal takes nothing from it.
TEST_F(FtueDismissTest, TheDismissingDragAlsoOpensTheUmbrella) {
    Boot();
    script->Press(0, kCentre);  // starts the run and stays down
    Frames(3);
    ShowHint(EFtueAnim::SwipeUp);
    script->MoveTo(0, kCentre + canopy::Vector2{0.0f, 160.0f}, 8);
    Frames(10);
    EXPECT_GT(dismissals, 0);
    EXPECT_FLOAT_EQ(PlayerController::Instance()->UmbrellaOpenVal(), 1.0f);
}

// Reaching the finish or falling with a hint up: the hint goes, time comes back, and the end screen
// shows alone. A step whose dismissal does not hide the screen is caught as well.
TEST_F(FtueDismissTest, NoHintStaysOverTheWinOrFailScreen) {
    struct Case {
        const char* what;
        bool win;
        bool realStep;  // the level's own tutorial step, or a listener that hides nothing
    };
    for (const Case& c :
         {Case{"win during the first step", true, true}, Case{"fall during the first step", false, true},
          Case{"win, listener hides nothing", true, false}}) {
        SCOPED_TRACE(c.what);
        WriteSave(R"({"realLevelIndex":0})");  // a win before moves the save on
        Boot();
        TapToStart();
        Menus::FTUE* tutorial = Tutorial();
        if (c.realStep) {
            ASSERT_TRUE(FramesUntil([&] { return Shown(tutorial); }, 60 * 10));
            RunFor(1.0);
            ASSERT_LT(canopy::Time::timeScale(), 0.9f);
        } else {
            ShowHint(EFtueAnim::SwipeUp);
        }
        if (c.win) {
            MoveToFinish();
        } else {
            DropIntoGap();
        }
        const QuorvelTools::Menus::Menu* end = c.win ? Screens().Win() : Screens().Fail();
        ASSERT_TRUE(FramesUntil([&] {
            EXPECT_FALSE(end->IsDisplayed() && tutorial->IsDisplayed()) << "the hint over the end screen";
            return Shown(end);
        }));
        EXPECT_FALSE(tutorial->IsDisplayed());
        EXPECT_FALSE(tutorial->HasListener());
        RunFor(1.0);
        EXPECT_FLOAT_EQ(canopy::Time::timeScale(), 1.0f);
        RestartEngine();
    }
}

}  // namespace
}  // namespace game::testing
