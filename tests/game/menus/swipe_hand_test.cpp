/*
 * Checks the pose a swipe hand gives for a state name and an animator time, with no frames played.
 * Evaluate is sampled across one cycle for both swipes, then probed at the start, at 0.8, just
 * before the end and in a later cycle. The hand's own low and high points supply the expected
 * positions, so moving them does not break the test.
 */
#include <gtest/gtest.h>

#include "game/menus/swipe_hand.h"
#include "platform/core/scene_object.h"
#include "tests/support/engine_fixture.h"

namespace game::testing {
namespace {

class SwipeHandTest : public canopy::testing::EngineFixture {
protected:
    Menus::SwipeHand& Hand() { return canopy::SceneObject::Create("Hand").AddComponent<Menus::SwipeHand>(); }
};

// One cycle of each swipe, sampled: the finger travels the way its state names and no other, is
// seen for most of the cycle, and comes round again; other states show no hand.
TEST_F(SwipeHandTest, TheHandTravelsTheNamedSwipeOnceACycle) {
    Menus::SwipeHand& hand = Hand();
    struct Case {
        const char* state;
        float startY;
        float endY;
    };
    for (const Case& c :
         {Case{"SwipeUp", hand.low.y, hand.high.y}, Case{"SwipeDown", hand.high.y, hand.low.y}}) {
        SCOPED_TRACE(c.state);
        // The sign lets one check serve both ways: a step down from 5 to 3, times -1, gives 2,
        // which counts as forward.
        const float direction = c.endY > c.startY ? 1.0f : -1.0f;
        float lastY = c.startY;
        int seen = 0;
        constexpr int kSamples = 40;
        for (int i = 0; i < kSamples; ++i) {
            // Runs from 0 to 0.975; t 1 is left out because the cycle wraps there and the hand
            // jumps back to its start.
            const float t = static_cast<float>(i) / kSamples;
            const auto p = hand.Evaluate(c.state, t);
            EXPECT_GE((p.position.y - lastY) * direction, -1e-4f) << "never back along the swipe, t " << t;
            EXPECT_GE(p.fill, 0.0f);
            EXPECT_LE(p.fill, 1.0f);
            lastY = p.position.y;
            seen += p.alpha > 0.5f ? 1 : 0;
        }
        EXPECT_FLOAT_EQ(hand.Evaluate(c.state, 0.0f).position.y, c.startY);
        EXPECT_FLOAT_EQ(hand.Evaluate(c.state, 0.8f).position.y, c.endY);
        EXPECT_FLOAT_EQ(hand.Evaluate(c.state, 0.8f).fill, 1.0f);
        EXPECT_GT(seen, kSamples / 2) << "the hand is up for most of the cycle";
        EXPECT_LT(hand.Evaluate(c.state, 0.999f).alpha, 0.05f) << "it fades before jumping back";
        EXPECT_NEAR(hand.Evaluate(c.state, 2.4f).position.y, hand.Evaluate(c.state, 0.4f).position.y, 1e-3f)
            << "the animator's time runs on; the cycle repeats";
    }
    EXPECT_EQ(hand.Evaluate("None", 0.5f).alpha, 0.0f);
    EXPECT_EQ(hand.Evaluate("Anything", 0.5f).alpha, 0.0f);
}

}  // namespace
}  // namespace game::testing
