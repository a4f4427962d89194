/*
 * Drives the player controller with scripted touches and reads back finger travel, umbrella state,
 * animator flags, rig weights and progress. A drag changes the travel by the distance the finger
 * moves, the travel is kept within 0 to 150, and its share of 150 is the open value that selects
 * the umbrella's state. Touch checks therefore depend on what earlier drags left behind. The
 * animator flags are checked straight after StartRun, FailGame and WinGame, while state that an
 * update produces needs a frame first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/end_line.h"
#include "platform/animation/animator.h"
#include "platform/animation/rig.h"
#include "tests/game/game_fixture.h"

namespace game::testing {
namespace {

using canopy::Vector3;

// Each test starts with ground laid and a character that stays idle, and ignores touches, until
// StartRun is called.
class PlayerControllerTest : public GameFixture {
protected:
    void SetUp() override {
        Ground(-10.0f, 400.0f);
        Character();
    }
};

TEST_F(PlayerControllerTest, ADragUpOpensAndAShortDragBackHalfOpens) {
    player->StartRun();
    DragAndHold(200.0f);
    EXPECT_FLOAT_EQ(player->FingerTravel(), 150.0f) << "travel is kept within 0..150";
    EXPECT_FLOAT_EQ(player->UmbrellaOpenVal(), 1.0f);
    EXPECT_EQ(umbrella->State(), EUmbrellaState::Opened);
    EXPECT_FALSE(player->UpdatesState());

    // The finger goes from 200 to 180 above its start, 20 back, so travel drops from 150 to 130.
    // The 50 units dragged past the limit are not stored; otherwise 180 would still read as fully
    // open.
    script.MoveTo(0, kFingerStart + canopy::Vector2{0.0f, 180.0f}, 2);
    Frames(2);
    EXPECT_FLOAT_EQ(player->FingerTravel(), 130.0f);
    EXPECT_NEAR(player->UmbrellaOpenVal(), 130.0f / 150.0f, 1e-6);
    EXPECT_TRUE(player->UpdatesState());
    Frame();
    EXPECT_EQ(umbrella->State(), EUmbrellaState::MidOpened) << "the per-frame update follows the drag";
    EXPECT_NEAR(umbrella->TargetOpenVal(), 130.0f / 150.0f, 1e-6);
}

TEST_F(PlayerControllerTest, TheOpenAndCloseThresholdsIncludeTheirEdges) {
    struct Case {
        float travel;
        EUmbrellaState expected;
    };
    // From fully open, dragging back down to the given travel.
    for (const Case c : {Case{15.0f, EUmbrellaState::Closed}, Case{16.5f, EUmbrellaState::MidOpened},
                         Case{135.0f, EUmbrellaState::Opened}, Case{133.5f, EUmbrellaState::MidOpened}}) {
        SCOPED_TRACE(c.travel);
        player->StartRun();
        Drag(300.0f);
        ASSERT_EQ(umbrella->State(), EUmbrellaState::Opened);
        // Travel stands at 150 here, so this drags down to the case's value: 15 - 150 = -135
        // leaves 15, an open value of 0.1, which still counts as closed, while 135 leaves 0.9,
        // which counts as opened.
        Drag(c.travel - 150.0f);
        Frame();
        EXPECT_EQ(umbrella->State(), c.expected);
        Drag(-300.0f);  // closed again for the next case
        ASSERT_EQ(umbrella->State(), EUmbrellaState::Closed);
    }
}

TEST_F(PlayerControllerTest, TheOpenValueIsKeptBetweenTouches) {
    player->StartRun();
    Drag(75.0f);
    EXPECT_FLOAT_EQ(player->UmbrellaOpenVal(), 0.5f);
    EXPECT_FALSE(player->UpdatesState()) << "a release stops following";
    Drag(30.0f);
    EXPECT_FLOAT_EQ(player->FingerTravel(), 105.0f) << "the next drag continues from where the last ended";
}

TEST_F(PlayerControllerTest, TouchesAreIgnoredBeforeTheRunAndWhileBrokenButNotAfterTheWin) {
    Drag(200.0f);
    EXPECT_EQ(player->FingerTravel(), 0.0f) << "idle";
    EXPECT_EQ(umbrella->State(), EUmbrellaState::Closed);

    player->StartRun();
    Drag(200.0f);
    // More than the umbrella's size: a decrease past the minimum breaks it, one that ends exactly
    // on the minimum does not.
    umbrella->DecreaseSize(10.0f, true, false);
    ASSERT_TRUE(umbrella->IsBroken());
    Drag(-200.0f);
    EXPECT_FLOAT_EQ(player->FingerTravel(), 150.0f) << "broken: the drag is dropped whole";

    umbrella->IncreaseSize(1.0f);
    player->WinGame();
    EXPECT_EQ(umbrella->State(), EUmbrellaState::Closed) << "the win closes the umbrella";
    // 200 is more than the whole range, so the first drag ends at travel 0 whatever the win left
    // there, and the second then opens fully.
    Drag(-200.0f);
    Drag(200.0f);
    EXPECT_EQ(umbrella->State(), EUmbrellaState::Opened) << "drags still work after the win";
}

TEST_F(PlayerControllerTest, TheAnimationParametersFollowTheState) {
    auto* animator = player->animator.Get();
    ASSERT_NE(animator, nullptr);
    auto flags = [&] {
        std::string s;
        // The digits follow this order, so 010000 means that IsRunning alone is set.
        for (const char* p : {"IsIdle", "IsRunning", "IsFlying", "IsSuffering", "IsFall", "IsWon"}) {
            s += animator->GetBool(p) ? '1' : '0';
        }
        return s;
    };
    player->StartRun();
    EXPECT_EQ(flags(), "010000");
    Frame();
    EXPECT_EQ(animator->currentStateName(), "Run");
    player->FailGame();
    EXPECT_EQ(flags(), "000010");
    EXPECT_EQ(player->rig->weight(), 0.0f);
    player->WinGame();
    EXPECT_EQ(flags(), "000001");
    EXPECT_EQ(body->velocity(), Vector3::zero());
}

TEST_F(PlayerControllerTest, ATouchBlendsTheRigInAndALowReleaseBlendsItOut) {
    player->StartRun();
    script.Press(0, kFingerStart);
    // The finger has not moved, so travel is still 0 and the release below counts as a low one.
    RunFor(0.3);
    EXPECT_FLOAT_EQ(player->rig->weight(), 1.0f);
    EXPECT_FLOAT_EQ(player->dampedTransformRig->weight(), 1.0f) << "set when the rig's blend completes";
    script.Release(0);
    RunFor(0.3);
    EXPECT_FLOAT_EQ(player->dampedTransformRig->weight(), 0.0f);
    EXPECT_FLOAT_EQ(player->rig->weight(), 0.0f);
}

TEST_F(PlayerControllerTest, TheRunReachesDefaultSpeedAndProgressCountsTowardsTheFinish) {
    canopy::SceneObject& line = Place("templates/end_line.json", {0.0f, 0.0f, 100.0f});
    // The line has to report itself before progress has a goal to count towards.
    Frame();
    EXPECT_FLOAT_EQ(player->Progress(), 0.0f) << "where the line reported itself";
    player->StartRun();
    RunFor(1.0);
    EXPECT_NEAR(body->velocity().z, player->defaultSpeed, 0.2f);
    const float z = player->transform().position().z;
    EXPECT_NEAR(player->Progress(), z / 100.0f, 1e-3);
    EXPECT_EQ(player->State(), ECharacterState::Running);

    bool finished = false;
    line.GetComponent<EndLine>()->AddFinishListener([&] { finished = true; });
    ASSERT_TRUE(FramesUntil([&] { return finished; }, 60 * 30));
    EXPECT_NEAR(player->Progress(), 1.0f, 0.05f);
}

TEST_F(PlayerControllerTest, ASecondControllerRemovesItself) {
    canopy::SceneObject& second = Place("templates/character.json", {0.0f, 0.9f, 5.0f});
    Frame();
    EXPECT_EQ(second.GetComponent<PlayerController>(), nullptr);
    EXPECT_EQ(PlayerController::Instance(), player);
    EXPECT_NE(second.GetComponentInChildren<Umbrella>(), nullptr) << "only the controller component goes";
    EXPECT_NE(second.GetComponent<canopy::Rigidbody>(), nullptr);
}

}  // namespace
}  // namespace game::testing
