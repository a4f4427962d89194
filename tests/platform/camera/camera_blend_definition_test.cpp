/*
 * Checks the weight curves that camera blends use and how long a blend lasts. Each style except
 * Cut is sampled over its whole run for its end points, direction and clamping; custom curves,
 * cuts and non-positive times are then tried on their own.
 */
#include "platform/camera/camera_blend_definition.h"

#include <gtest/gtest.h>

namespace canopy::testing {
namespace {

TEST(BlendWeight, EveryStyleRunsFromZeroToOneWithoutGoingBack) {
    // Custom is in the list too, so with an empty curve it must still run from 0 to 1.
    const AnimationCurve none;
    for (const BlendStyle style :
         {BlendStyle::EaseInOut, BlendStyle::EaseIn, BlendStyle::EaseOut, BlendStyle::HardIn,
          BlendStyle::HardOut, BlendStyle::Linear, BlendStyle::Custom}) {
        SCOPED_TRACE(static_cast<int>(style));
        EXPECT_FLOAT_EQ(BlendWeight(style, none, 0.0f), 0.0f);
        EXPECT_FLOAT_EQ(BlendWeight(style, none, 1.0f), 1.0f);
        float last = 0.0f;
        for (int i = 1; i <= 100; ++i) {
            const float w = BlendWeight(style, none, static_cast<float>(i) / 100.0f);
            // Equal neighbours pass, so a style may be flat for a while but may not fall.
            EXPECT_GE(w, last);
            last = w;
        }
        EXPECT_FLOAT_EQ(BlendWeight(style, none, -1.0f), 0.0f);  // clamped
        EXPECT_FLOAT_EQ(BlendWeight(style, none, 2.0f), 1.0f);
    }
    // "In" styles start slowly and "out" styles finish slowly.
    EXPECT_LT(BlendWeight(BlendStyle::HardIn, none, 0.5f), BlendWeight(BlendStyle::EaseIn, none, 0.5f));
    // At half time the order is HardIn, EaseIn, 0.5, EaseOut, HardOut.
    EXPECT_LT(BlendWeight(BlendStyle::EaseIn, none, 0.5f), 0.5f);
    EXPECT_GT(BlendWeight(BlendStyle::EaseOut, none, 0.5f), 0.5f);
    EXPECT_GT(BlendWeight(BlendStyle::HardOut, none, 0.5f), BlendWeight(BlendStyle::EaseOut, none, 0.5f));
}

TEST(BlendWeight, ACustomCurveIsReadAndClamped) {
    const AnimationCurve overshoot({{0.0f, 0.0f, 4.0f, 4.0f}, {1.0f, 1.0f, 4.0f, 4.0f}});
    EXPECT_LE(BlendWeight(BlendStyle::Custom, overshoot, 0.9f), 1.0f);
    EXPECT_GE(BlendWeight(BlendStyle::Custom, overshoot, 0.1f), 0.0f);
    EXPECT_FLOAT_EQ(BlendWeight(BlendStyle::Custom, AnimationCurve::Linear(0, 0, 1, 1), 0.3f), 0.3f);
    // A cut has full weight even at time 0.
    EXPECT_FLOAT_EQ(BlendWeight(BlendStyle::Cut, {}, 0.0f), 1.0f);
}

TEST(CameraBlendDefinition, CutsAndEmptyTimesTakeNoTime) {
    // A cut ignores its 3 seconds, and a negative time counts as 0 instead of giving a negative
    // length.
    EXPECT_EQ((CameraBlendDefinition{BlendStyle::Cut, 3.0f, {}}).Duration(), 0.0f);
    EXPECT_EQ((CameraBlendDefinition{BlendStyle::Linear, -1.0f, {}}).Duration(), 0.0f);
    EXPECT_EQ((CameraBlendDefinition{BlendStyle::Linear, 2.0f, {}}).Duration(), 2.0f);
}

}  // namespace
}  // namespace canopy::testing
