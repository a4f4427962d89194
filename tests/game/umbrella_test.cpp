/*
 * Drives the real character's umbrella through opening, closing, shrinking, breaking and growing,
 * and checks what it reports and what it shows. A test starts from a closed umbrella of size 1.
 * The logical size and state change within the call, so they are read at once, while blend shapes,
 * tweened scales and the break effect need frames and are read after RunFor. Effects are checked
 * by their play counts.
 */
#include <gtest/gtest.h>

#include "platform/tween/tween.h"
#include "tests/game/game_fixture.h"

namespace game::testing {
namespace {

using canopy::Vector3;

// The real character's umbrella, off any track: nothing but the umbrella acts on it.
class UmbrellaTest : public GameFixture {
protected:
    void SetUp() override {
        // High above any ground, and kinematic so that physics does not move the character while a
        // test runs frames.
        Character({0.0f, 50.0f, 0.0f});
        body->SetIsKinematic(true);
    }
    // Weights run from 0 to 100. kClosedShape is the inverse of openness: 100 is fully closed, 0
    // fully open.
    [[nodiscard]] float Shape(int index) const {
        return umbrella->umbrellaSkinnedMeshRenderer->GetBlendShapeWeight(index);
    }
    // The count adds up over the whole test, so a test that has already caused plays must compare
    // with an earlier reading, not with zero.
    [[nodiscard]] int Played(const canopy::Ref<canopy::EffectPlayer>& p) const { return p->playCount(); }
};

TEST_F(UmbrellaTest, OpenAndCloseSnapTheShapeAndPlayTheirEffectsOnce) {
    EXPECT_EQ(Shape(Umbrella::kClosedShape), 100.0f);
    umbrella->Open();
    umbrella->Open();
    RunFor(0.3);
    EXPECT_EQ(Shape(Umbrella::kClosedShape), 0.0f);
    EXPECT_EQ(Played(umbrella->openFeedbacks), 1) << "a second Open does nothing";
    umbrella->Close();
    RunFor(0.3);
    EXPECT_EQ(Shape(Umbrella::kClosedShape), 100.0f);
    EXPECT_EQ(Played(umbrella->closeFeedbacks), 1);
}

TEST_F(UmbrellaTest, MidOpenedFollowsTheTargetSmoothly) {
    // An open value of 0.6 means a closed weight of (1 - 0.6) * 100 = 40, which the shape nears
    // from 100.
    umbrella->SetOpenVal(0.6f, true);
    EXPECT_EQ(umbrella->State(), EUmbrellaState::MidOpened);
    Frame();
    EXPECT_GT(Shape(Umbrella::kClosedShape), 40.0f) << "smoothed, not snapped";
    RunFor(1.0);
    EXPECT_NEAR(Shape(Umbrella::kClosedShape), 40.0f, 0.5f);
    // A nearly closed target is kept as given, not rounded down to zero.
    umbrella->SetOpenVal(0.05f, true);
    EXPECT_NEAR(umbrella->TargetOpenVal(), 0.05f, 1e-6);
}

TEST_F(UmbrellaTest, ShrinkingToTheMinimumDoesNotBreakButBelowItDoes) {
    umbrella->Open();
    // Takes exactly the distance from size 1 to the minimum. With the last argument false the
    // scale is set in the same call, so no frame is needed before it is read.
    umbrella->DecreaseSize(1.0f - umbrella->minSize, false, false);
    EXPECT_TRUE(umbrella->IsMinSize());
    EXPECT_FALSE(umbrella->IsBroken());
    EXPECT_EQ(umbrella->umbrella->localScale(),
              Vector3(umbrella->minSize, umbrella->minSize, umbrella->minSize));
    // The stick shortens along its y axis only and keeps its thickness, while the canopy scales
    // evenly.
    EXPECT_EQ(umbrella->umbrellaStick->localScale(), Vector3(1.0f, umbrella->minSize, 1.0f));
}

TEST_F(UmbrellaTest, ABreakClampsToTheMinimumPlaysNoShrinkEffectAndShowsTheBrokenShape) {
    umbrella->minSize = 0.4f;
    umbrella->Open();
    umbrella->DecreaseSize(0.5f, false, false);  // size 0.5
    const int shrinks = Played(umbrella->decreaseFeedbacks);
    RunFor(0.6);  // past the shrink-effect pause, so only the break could hold it back
    // 0.5 - 0.3 would be 0.2, under the minimum of 0.4, so the size is held at 0.4 and the
    // umbrella breaks.
    umbrella->DecreaseSize(0.3f, false, false);
    EXPECT_FLOAT_EQ(umbrella->Size(), 0.4f);
    EXPECT_TRUE(umbrella->IsBroken());
    EXPECT_EQ(Played(umbrella->decreaseFeedbacks), shrinks);
    RunFor(0.5);
    EXPECT_EQ(Shape(Umbrella::kBrokenShape), 100.0f);
    EXPECT_EQ(Shape(Umbrella::kClosedShape), 0.0f) << "a broken canopy flips fully open";
    EXPECT_EQ(Played(umbrella->breakFeedbacks), 1) << "after the break animation";

    umbrella->Close();
    umbrella->DecreaseSize(0.1f, true, false);
    RunFor(0.3);
    EXPECT_TRUE(umbrella->IsBroken()) << "Close and DecreaseSize do nothing while broken";
    EXPECT_EQ(Shape(Umbrella::kBrokenShape), 100.0f);
    EXPECT_FLOAT_EQ(umbrella->Size(), 0.4f);
}

TEST_F(UmbrellaTest, ShrinkEffectsPlayAtMostOncePerHalfSecondOfRealTime) {
    umbrella->Open();
    // Counted in game time, a half-second pause would last 2 s at this scale.
    canopy::Time::SetTimeScale(0.25f);  // the pause is real time: the time scale must not stretch it
    umbrella->DecreaseSize(0.01f, false, false);
    RunFor(0.1);
    umbrella->DecreaseSize(0.01f, false, false);
    EXPECT_EQ(Played(umbrella->decreaseFeedbacks), 1);
    RunFor(0.5);
    // About 0.6 s after the first shrink, so the pause is over and the effect may play again.
    umbrella->DecreaseSize(0.01f, false, false);
    EXPECT_EQ(Played(umbrella->decreaseFeedbacks), 2);
}

TEST_F(UmbrellaTest, AClosedUmbrellaShrinksOnlyWhenForced) {
    umbrella->DecreaseSize(0.1f, false, false);
    EXPECT_FLOAT_EQ(umbrella->Size(), 1.0f);
    // The second argument forces the shrink on a closed umbrella; the third animates the scale.
    // The size is 0.9 at once, and the transform catches up within the 0.3 s below.
    umbrella->DecreaseSize(0.1f, true, true);
    EXPECT_FLOAT_EQ(umbrella->Size(), 0.9f);
    EXPECT_EQ(umbrella->umbrella->localScale(), Vector3::one()) << "tweened, not set at once";
    RunFor(0.3);
    EXPECT_NEAR(umbrella->umbrella->localScale().x, 0.9f, 1e-5);
}

TEST_F(UmbrellaTest, GrowthRepairsFirstAndStopsAtTheMaximumWithoutEffects) {
    umbrella->Open();
    umbrella->DecreaseSize(10.0f, false, false);
    ASSERT_TRUE(umbrella->IsBroken());
    umbrella->IncreaseSize(0.2f);
    EXPECT_FALSE(umbrella->IsBroken());
    EXPECT_EQ(umbrella->State(), EUmbrellaState::Opened);
    EXPECT_FLOAT_EQ(umbrella->Size(), umbrella->minSize + 0.2f);
    RunFor(0.3);

    // Adding the maximum itself reaches the cap from whatever size the umbrella has.
    umbrella->IncreaseSize(umbrella->maxSize);
    const int grown = Played(umbrella->increaseFeedbacks);
    // The growth just made may still be animating, so the count is compared with this reading
    // rather than with zero. No frame may run before the checks, or the scale and the tween count
    // could change by themselves.
    const int tweens = canopy::Tweens::activeCount();
    const Vector3 shown = umbrella->umbrella->localScale();
    umbrella->IncreaseSize(0.1f);
    EXPECT_FLOAT_EQ(umbrella->Size(), umbrella->maxSize);
    EXPECT_EQ(Played(umbrella->increaseFeedbacks), grown);
    EXPECT_EQ(canopy::Tweens::activeCount(), tweens) << "no size animation starts";
    EXPECT_EQ(umbrella->umbrella->localScale(), shown);
}

}  // namespace
}  // namespace game::testing
