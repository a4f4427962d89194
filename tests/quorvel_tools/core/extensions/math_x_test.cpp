/*
 * Numeric helpers for scalars, vectors, quaternions and rectangles are checked here against
 * literal results, mostly through tables that one loop walks. The tests that draw random numbers
 * run on a fixture that puts the global generator's state back afterwards, so they may draw and
 * seed freely. Draws are checked in two ways: many samples against the bounds, or a replay that
 * seeds, draws by hand, seeds again with the same number and expects the helper to give the same
 * value.
 */
#include "quorvel_tools/core/extensions/math_x.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/math/quaternion.h"
#include "platform/math/random.h"
#include "platform/math/rect.h"
#include "quorvel_tools/core/extensions/quaternion_x.h"
#include "quorvel_tools/core/extensions/rect_x.h"
#include "quorvel_tools/core/extensions/vector_x.h"
#include "tests/quorvel_tools/core/extensions/saved_global_random.h"

namespace QuorvelTools::Core::Extensions {
namespace {

using canopy::Quaternion;
using canopy::Vector2;
using canopy::Vector3;

TEST(MathXArithmetic, InsideIncludesBothEnds) {
    struct Case {
        float value, min, max;
        bool inside;
    };
    // A range of one point, 5..5, contains that point. Reversed bounds contain nothing: 0.5 in
    // 1..0 is false, so the helper must not swap them.
    const Case cases[] = {{5, 5, 5, true},        {0, 0, 1, true},      {1, 0, 1, true},
                          {1.0001f, 0, 1, false}, {-0.1f, 0, 1, false}, {0.5f, 1, 0, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(MathX::Inside(c.value, c.min, c.max), c.inside)
            << c.value << " in " << c.min << ".." << c.max;
    }
}

TEST(MathXArithmetic, EuclidianDivisionTruncatesTowardsZero) {
    struct Case {
        int p, d, quotient, remainder;
    };
    // The remainder takes the sign of p, so that quotient * d + remainder gives p back: -3 * 2 +
    // -1 = -7. A zero divisor gives quotient 0 and leaves all of p as the remainder. INT_MIN / -1
    // would be 2^31, which does not fit an int and is undefined for the plain operator, so the
    // expected result is the wrapped INT_MIN.
    const Case cases[] = {
        {7, 2, 3, 1},
        {-7, 2, -3, -1},
        {7, -2, -3, 1},
        {-7, -2, 3, -1},
        {6, 3, 2, 0},
        {7, 0, 0, 7},
        {-7, 0, 0, -7},
        {0, 5, 0, 0},
        {INT_MIN, -1, INT_MIN, 0},
        {INT_MIN, 2, INT_MIN / 2, 0},
    };
    for (const Case& c : cases) {
        // No row expects this value as a remainder, so a call that left r unwritten would fail.
        int r = 12345;
        EXPECT_EQ(MathX::EuclidianDivision(c.p, c.d, r), c.quotient) << c.p << " / " << c.d;
        EXPECT_EQ(r, c.remainder) << c.p << " / " << c.d;
    }
}

TEST(MathXArithmetic, PgcdByEuclid) {
    struct Case {
        int a, b, gcd;
    };
    // For 1071 and 462 the remainders run 147, 21, 0, and the last one above zero is the result.
    const Case cases[] = {{12, 18, 6},
                          {18, 12, 6},
                          {7, 1, 1},
                          {7, 7, 7},
                          {17, 5, 1},
                          {1071, 462, 21},
                          // Outside the positive domain: magnitudes, and a zero gives the other one.
                          {0, 5, 5},
                          {5, 0, 5},
                          {0, 0, 0},
                          {-12, 18, 6},
                          {-12, -18, 6}};
    for (const Case& c : cases) {
        EXPECT_EQ(MathX::PGCD(c.a, c.b), c.gcd) << c.a << ", " << c.b;
    }
}

TEST(MathXArithmetic, RemapStaysInTheOutputRange) {
    struct Case {
        float value, iMin, iMax, fMin, fMax, result;
    };
    // Input beyond the range is clamped: 20 in 0..10 gives 200. An input range without width gives
    // fMin instead of a division by zero. Either range may run backwards: 2.5 is a quarter of
    // 0..10, so 1 + 0.25 * (-2) = 0.5, and 7.5 in 10..0 is (7.5 - 10) / (0 - 10) = 0.25.
    const Case cases[] = {
        {5, 0, 10, 100, 200, 150}, {20, 0, 10, 100, 200, 200}, {-3, 0, 10, 100, 200, 100},
        {3, 3, 3, 100, 200, 100},  {2.5f, 0, 10, 1, -1, 0.5f}, {7.5f, 10, 0, 0, 1, 0.25f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(MathX::Remap(c.value, c.iMin, c.iMax, c.fMin, c.fMax), c.result) << c.value;
    }
}

TEST(VectorXComponents, ReplacementAndAxisMappings) {
    constexpr Vector3 v{1, 2, 3};
    EXPECT_EQ(VectorX::WithX(v, 9), (Vector3{9, 2, 3}));
    EXPECT_EQ(VectorX::WithY(v, 9), (Vector3{1, 9, 3}));
    EXPECT_EQ(VectorX::WithZ(v, 9), (Vector3{1, 2, 9}));
    EXPECT_EQ(VectorX::WithX(Vector2{1, 2}, 9), (Vector2{9, 2}));
    EXPECT_EQ(VectorX::WithY(Vector2{1, 2}, 9), (Vector2{1, 9}));
    EXPECT_EQ(VectorX::ToVector2XY(v), (Vector2{1, 2}));
    EXPECT_EQ(VectorX::ToVector2XZ(v), (Vector2{1, 3}));
    EXPECT_EQ(VectorX::ToVector2YZ(v), (Vector2{2, 3}));

    // The letters name the axes that receive x and y, in that order.
    constexpr Vector2 w{1, 2};
    struct Case {
        const char* name;
        Vector3 result, expected;
    };
    const Case cases[] = {
        {"XY", VectorX::ToVector3XY(w), {1, 2, 0}}, {"YX", VectorX::ToVector3YX(w), {2, 1, 0}},
        {"XZ", VectorX::ToVector3XZ(w), {1, 0, 2}}, {"ZX", VectorX::ToVector3ZX(w), {2, 0, 1}},
        {"YZ", VectorX::ToVector3YZ(w), {0, 1, 2}}, {"ZY", VectorX::ToVector3ZY(w), {0, 2, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, c.expected) << c.name;
    }
}

using VectorXDraws = testing::SavedGlobalRandom;

TEST_F(VectorXDraws, LerpClampsAndRandomRangeStaysInTheInterval) {
    EXPECT_FLOAT_EQ(VectorX::Lerp({10, 20}, 0.25f), 12.5f);
    EXPECT_FLOAT_EQ(VectorX::Lerp({10, 20}, 2.0f), 20.0f);
    EXPECT_FLOAT_EQ(VectorX::Lerp({10, 20}, -1.0f), 10.0f);
    // The bounds alone would also accept a helper that returns one constant. These flags ask for a
    // draw within half a unit of both ends.
    bool low = false, high = false;
    for (int i = 0; i < 2000; ++i) {
        const float r = VectorX::RandomRange({-2, 3});
        ASSERT_GE(r, -2.0f);
        ASSERT_LE(r, 3.0f);
        low = low || r < -1.5f;
        high = high || r > 2.5f;
    }
    EXPECT_TRUE(low && high);
}

TEST(QuaternionXCompare, IsEqualToComparesTheAngle) {
    const Quaternion q = Quaternion::Euler(10, 20, 30);
    EXPECT_TRUE(QuaternionX::IsEqualTo(q, q, 0.0f));
    // A turn of 10 degrees applied on top of q leaves an angle of 10 between the two. The
    // tolerances stay 0.1 away from it so that rounding cannot tip a row, and their sign does not
    // matter: -10.1 accepts as 10.1 does.
    const Quaternion turned = Quaternion::AngleAxis(10.0f, {0, 1, 0}) * q;
    struct Case {
        float tolerance;
        bool equal;
    };
    const Case cases[] = {{9.9f, false}, {10.1f, true}, {-10.1f, true}, {-9.9f, false}, {0.0f, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(QuaternionX::IsEqualTo(q, turned, c.tolerance), c.equal) << c.tolerance;
    }
}

using RectXDraws = testing::SavedGlobalRandom;

TEST_F(RectXDraws, RandomPositionIsCentredOnTheRectanglesPosition) {
    // The position (10, 20) is the middle, not a corner: with width 4 and height 2, x lies in
    // 8..12 and y in 19..21.
    const canopy::Rect rect{10, 20, 4, 2};
    for (int i = 0; i < 500; ++i) {
        const Vector2 p = RectX::GetRandomPosition(rect);
        ASSERT_TRUE(p.x >= 8 && p.x <= 12 && p.y >= 19 && p.y <= 21) << p.x << "," << p.y;
    }
    canopy::Random::InitState(5);
    const float dx = canopy::Random::Range(-2.0f, 2.0f);
    const float dy = canopy::Random::Range(-1.0f, 1.0f);
    canopy::Random::InitState(5);
    EXPECT_EQ(RectX::GetRandomPosition(rect), (Vector2{10 + dx, 20 + dy}));
}

}  // namespace
}  // namespace QuorvelTools::Core::Extensions
