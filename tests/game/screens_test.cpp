/*
 * Checks the main scene's menu screens by calling their methods or playing a run, then reading
 * back what they show: caption, fill amounts, hint state and listener calls. Each case starts from
 * its own booted scene, so none depends on what another left behind. Cases that need a moving
 * runner tap to start before they let time pass. After a restart or reload they run a frame, wait
 * for the level and fetch the screen again before checking it.
 */
#include <gtest/gtest.h>

#include "platform/core/scene_object.h"
#include "platform/tween/tween.h"
#include "tests/game/main_scene_fixture.h"

namespace game::testing {
namespace {

// The five screens as the main scene builds them.
class ScreensTest : public MainSceneFixture {
protected:
    void SetUp() override { Boot(); }
};

TEST_F(ScreensTest, TheCaptionIsLevelAndPlainDigits) {
    auto* game = Screens().Game<Menus::Game>();
    // 12345 would expose a thousands separator, as in "Level 12,345", and 0 a caption left blank
    // for zero.
    for (const auto& [n, caption] :
         {std::pair{1, "Level 1"}, std::pair{0, "Level 0"}, std::pair{12345, "Level 12345"}}) {
        game->SetLevel(n);
        EXPECT_EQ(Caption(), caption);
    }
}

TEST_F(ScreensTest, TheRunBarShowsAtOnceWithinItsRange) {
    auto* game = Screens().Game<Menus::Game>();
    // No frame runs between the call and the check, so a bar that eased towards 0.4 would fail
    // here.
    game->SetProgress(0.4f);
    EXPECT_FLOAT_EQ(game->progress->fillAmount(), 0.4f);
    game->SetProgress(1.2f);
    EXPECT_FLOAT_EQ(game->progress->fillAmount(), 1.0f);
    game->SetProgress(-0.1f);
    EXPECT_FLOAT_EQ(game->progress->fillAmount(), 0.0f);
}

TEST_F(ScreensTest, TheRunBarFollowsTheRunner) {
    TapToStart();
    RunFor(3.0);
    const float shown = Screens().Game<Menus::Game>()->progress->fillAmount();
    // Without this lower bound, a bar and a runner both stuck at 0 would pass the comparison
    // below.
    EXPECT_GT(shown, 0.05f);
    EXPECT_NEAR(shown, PlayerController::Instance()->Progress(), 0.01f);
}

// The screen listens to the runner of its own attempt: after a restart the new screen follows the
// new runner from an empty bar, and a runner the screen no longer follows moves it no more.
TEST_F(ScreensTest, TheRunBarFollowsTheRunnerOfEachAttemptOnly) {
    TapToStart();
    RunFor(1.0);
    GameManager::Instance()->Restart();
    Frame();
    ASSERT_TRUE(WaitForLevel());
    // Fetched after the restart, because a pointer taken earlier would belong to the previous
    // attempt's screen.
    auto* game = Screens().Game<Menus::Game>();
    EXPECT_FLOAT_EQ(game->progress->fillAmount(), 0.0f);
    TapToStart();
    RunFor(2.0);
    EXPECT_GT(game->progress->fillAmount(), 0.02f);
    EXPECT_NEAR(game->progress->fillAmount(), PlayerController::Instance()->Progress(), 0.01f);

    auto& stranger = canopy::SceneObject::Create("Stranger").AddComponent<PlayerController>();
    game->Follow(stranger);
    // Read after Follow, so a change made by switching runners doesn't count; only movement during
    // the next second fails the test.
    const float shown = game->progress->fillAmount();
    RunFor(1.0);
    EXPECT_FLOAT_EQ(game->progress->fillAmount(), shown) << "the attempt's runner is followed no more";
}

TEST_F(ScreensTest, AQuickSecondLoadingReportDoesNotCancelTheFirst) {
    auto* loading = Screens().Loading<Menus::Loading>();
    loading->progress->SetFillAmount(0.0f);
    // Other tweens may already be running, so the check below counts from this number.
    const int before = canopy::Tweens::activeCount();
    loading->SetProgress(0.3f);
    Frames(3);
    loading->SetProgress(0.6f);
    EXPECT_EQ(canopy::Tweens::activeCount(), before + 2) << "both tweens run";
    const float midway = loading->progress->fillAmount();
    EXPECT_GT(midway, 0.0f);
    // Long enough for both tweens to finish. Had the first ended last, the bar would rest at 0.3
    // instead of 0.6.
    RunFor(0.3);
    EXPECT_FLOAT_EQ(loading->progress->fillAmount(), 0.6f) << "the later tween ends last";
}

TEST_F(ScreensTest, TheSwipeHintIsSwitchedOffForNoneAndOnAgainBeforePlaying) {
    auto* tutorial = Screens().FTUE<Menus::FTUE>();
    canopy::SceneObject& hint = tutorial->animator->sceneObject();
    tutorial->SetAnimation(EFtueAnim::None);
    EXPECT_FALSE(hint.activeSelf());
    tutorial->SetAnimation(EFtueAnim::SwipeDown);
    EXPECT_TRUE(hint.activeSelf());
    EXPECT_EQ(tutorial->animator->currentStateName(), "SwipeDown");
    // The hint is active at this point, so its going off must come from this call.
    tutorial->SetAnimation(static_cast<EFtueAnim>(7));
    EXPECT_FALSE(hint.activeSelf()) << "a value outside the enumeration hides the hint";
}

TEST_F(ScreensTest, TheTutorialScreenKeepsOnlyTheNewestDismissalListener) {
    auto* tutorial = Screens().FTUE<Menus::FTUE>();
    int first = 0;
    int second = 0;
    tutorial->AddListener([&] { ++first; });
    tutorial->AddListener([&] { ++second; });
    tutorial->HideEvent();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    tutorial->RemoveListener();
    // With the listener removed, the call must still work and leave the count at 1.
    tutorial->HideEvent();
    EXPECT_EQ(second, 1);
}

TEST_F(ScreensTest, TheStartAreaStartsTheRunOnceAndReloadArmsItAgain) {
    auto* game = Screens().Game<Menus::Game>();
    TapToStart();
    EXPECT_FALSE(game->start->enabled());
    Tap(kCentre);
    EXPECT_EQ(PlayerController::Instance()->State(), ECharacterState::Running);
    game->Reload();
    Frame();
    ASSERT_TRUE(WaitForLevel());
    EXPECT_TRUE(Screens().Game<Menus::Game>()->start->enabled());
}

TEST_F(ScreensTest, TheStartHintShowsUntilTheFirstTouch) {
    canopy::SceneObject* hint = canopy::SceneObject::Find("StartHint");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->activeInHierarchy());
    TapToStart();
    // activeSelf shows that the hint itself was switched off, not merely hidden by an inactive
    // parent.
    EXPECT_FALSE(hint->activeSelf());
}

}  // namespace
}  // namespace game::testing
