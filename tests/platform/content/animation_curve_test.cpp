#include "platform/content/animation_curve.h"

#include <gtest/gtest.h>

#include <limits>

namespace canopy {
namespace {

TEST(AnimationCurveTest, EvaluatesHermiteSegmentsAndHoldsOutsideTheKeys) {
    const AnimationCurve line = AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 4.0f);
    EXPECT_NEAR(line.Evaluate(0.5f), 1.0f, 1e-6f);
    EXPECT_NEAR(line.Evaluate(1.5f), 3.0f, 1e-6f);
    EXPECT_FLOAT_EQ(line.Evaluate(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(line.Evaluate(5.0f), 4.0f);

    // Flat tangents give the smoothstep shape 3s^2 - 2s^3.
    const AnimationCurve ease = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-6f);
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-6f);

    // Tangents scale with the segment's length: slope 2 leaving (1, 0) over a segment of 2 s.
    const AnimationCurve sloped({{1.0f, 0.0f, 0.0f, 2.0f}, {3.0f, 0.0f, 0.0f, 0.0f}});
    const float s = 0.25f;
    const float h10 = s * s * s - 2.0f * s * s + s;
    EXPECT_NEAR(sloped.Evaluate(1.5f), h10 * 2.0f * 2.0f, 1e-6f);

    // An infinite tangent holds the value to the next key.
    const float inf = std::numeric_limits<float>::infinity();
    const AnimationCurve step({{0.0f, 1.0f, 0.0f, inf}, {1.0f, 5.0f, inf, 0.0f}});
    EXPECT_FLOAT_EQ(step.Evaluate(0.99f), 1.0f);
    EXPECT_FLOAT_EQ(step.Evaluate(1.0f), 5.0f);

    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.3f), 0.0f);
    EXPECT_FLOAT_EQ(AnimationCurve({{2.0f, 7.0f, 0.0f, 0.0f}}).Evaluate(0.0f), 7.0f);
}

TEST(AnimationCurveTest, KeysStaySortedByTime) {
    AnimationCurve c({{1.0f, 10.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}});
    EXPECT_FLOAT_EQ(c.keys().front().time, 0.0f);
    EXPECT_EQ(c.AddKey({0.5f, 5.0f, 0.0f, 0.0f}), 1);
    EXPECT_EQ(c.length(), 3);
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 5.0f);
}

}  // namespace
}  // namespace canopy
