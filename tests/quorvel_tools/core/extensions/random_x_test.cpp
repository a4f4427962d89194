/*
 * Random helpers for number lists, weighted picks, vectors, rays and rotations are checked here
 * against the global generator. The strictest tests replay: they seed, make the expected draws by
 * hand, seed again with the same number and compare, which fixes the number, order and ranges of
 * the draws a helper makes. Others sample many times and check bounds or frequencies. The fixture
 * restores the generator's state after each test but does not seed it, so a test without its own
 * seed must hold for whatever state it starts from.
 */
#include "quorvel_tools/core/extensions/random_x.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "platform/math/mathf.h"
#include "platform/math/random.h"
#include "quorvel_tools/core/extensions/quaternion_x.h"
#include "tests/quorvel_tools/core/extensions/saved_global_random.h"

namespace QuorvelTools::Core::Extensions {
namespace {

using canopy::Quaternion;
using canopy::Vector2;
using canopy::Vector3;
namespace Random = canopy::Random;
using RandomXDraws = testing::SavedGlobalRandom;

// Compares axis by axis with an absolute tolerance, so a failure shows which component is off.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The pool as it is described: the integers of [min, max) in order, the drawn one taken out.
std::vector<int> WithExplicitPool(int min, int max, int count) {
    std::vector<int> pool;
    for (int v = min; v < max; ++v) {
        pool.push_back(v);
    }
    // Entries start at 0 and keep that value once the pool has run out: 5..8 with a count of 5
    // ends in two zeros.
    std::vector<int> out(static_cast<std::size_t>(count), 0);
    for (int& entry : out) {
        if (pool.empty()) {
            break;
        }
        // One draw per entry, over the current pool size with the upper end excluded, so j is a
        // valid index. The loop stops before this line when the pool is empty, since there is
        // nothing left to index.
        const int j = Random::Range(0, static_cast<int>(pool.size()));
        entry = pool[static_cast<std::size_t>(j)];
        // Erasing keeps the rest in order, and the comparison depends on it. After taking index 0
        // from 5, 6, 7 the pool is 6, 7; moving the last number into the gap would leave 7, 6 and
        // map later draws to other numbers.
        pool.erase(pool.begin() + j);
    }
    return out;
}

TEST_F(RandomXDraws, GetRandomNumbersWithoutDuplicatesDrawsFromAShrinkingPool) {
    struct Case {
        int min, max, count;
    };
    // The rows cover a count larger than the pool, a full permutation, negative numbers, an empty
    // range (3..3), a reversed one (9..4, also an empty pool, so all zeros) and a count of 0.
    const Case cases[] = {{5, 8, 5}, {0, 10, 10}, {-5, 20, 12}, {3, 3, 2},
                          {9, 4, 3}, {0, 1, 0},   {0, 100, 100}};
    for (const Case& c : cases) {
        for (int seed = 0; seed < 20; ++seed) {
            Random::InitState(seed);
            const std::vector<int> expected = WithExplicitPool(c.min, c.max, c.count);
            Random::InitState(seed);
            ASSERT_EQ(RandomX::GetRandomNumbers(c.min, c.max, c.count, true), expected)
                << c.min << ".." << c.max << " x" << c.count << " seed " << seed;
        }
    }

    // Three distinct numbers of 5, 6, 7, then zeros for the entries the pool could not fill.
    const std::vector<int> r = RandomX::GetRandomNumbers(5, 8, 5, true);
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ((std::set<int>{r[0], r[1], r[2]}), (std::set<int>{5, 6, 7}));
    EXPECT_EQ(r[3], 0);
    EXPECT_EQ(r[4], 0);
}

TEST_F(RandomXDraws, GetRandomNumbersOverTheWholeIntRangeNeedsNoPoolOfThatSize) {
    // This range holds 2^32 - 1 integers, about 16 GiB as a real pool, and max - min does not fit
    // an int. The helper has to keep track of taken numbers in another way, and a thousand
    // distinct results show that none is repeated.
    const std::vector<int> r = RandomX::GetRandomNumbers(INT_MIN, INT_MAX, 1000, true);
    EXPECT_EQ(std::set<int>(r.begin(), r.end()).size(), 1000u);
}

TEST_F(RandomXDraws, GetRandomNumbersWithDuplicatesAreGlobalDrawsFromTheRange) {
    Random::InitState(7);
    std::vector<int> expected;
    for (int i = 0; i < 200; ++i) {
        expected.push_back(Random::Range(-3, 4));
    }
    Random::InitState(7);
    const std::vector<int> r = RandomX::GetRandomNumbers(-3, 4, 200, false);
    EXPECT_EQ(r, expected);
    EXPECT_TRUE(std::all_of(r.begin(), r.end(), [](int v) { return v >= -3 && v < 4; }));
    // All seven values from -3 to 3 have to turn up. The seed is fixed, so this cannot fail by
    // chance on some runs only.
    EXPECT_EQ(std::set<int>(r.begin(), r.end()).size(), 7u);

    EXPECT_TRUE(RandomX::GetRandomNumbers(0, 5, 0, false).empty());
    EXPECT_THROW((void)RandomX::GetRandomNumbers(0, 5, -1, false), std::length_error);
}

TEST_F(RandomXDraws, WeightedPickFollowsTheRunningSums) {
    // A draw of exactly 0 would give index 0; any other draw gives 1, and 2 is never reachable.
    const float oneHot[] = {0.0f, 1.0f, 0.0f};
    for (int i = 0; i < 2000; ++i) {
        const int index = RandomX::PickRandomFromWeightedProbabilityArray(oneHot);
        ASSERT_TRUE(index == 1 || index == 0) << index;
    }
    // With a total of 0 the draw can only be 0, which selects the first index.
    const float zeros[] = {0.0f, 0.0f, 0.0f};
    EXPECT_EQ(RandomX::PickRandomFromWeightedProbabilityArray(zeros), 0);

    // Weights need not add up to 1: 1 against 3 is a quarter.
    const float weights[] = {1.0f, 3.0f};
    int first = 0;
    constexpr int kDraws = 8000;
    for (int i = 0; i < kDraws; ++i) {
        first += RandomX::PickRandomFromWeightedProbabilityArray(weights) == 0 ? 1 : 0;
    }
    // About 2000 of the 8000 draws should give index 0, and 200 either way is accepted. The
    // standard deviation is near 39, so this unseeded test has a margin of about five of them.
    EXPECT_NEAR(first, kDraws / 4, kDraws / 40);

    EXPECT_THROW((void)RandomX::PickRandomFromWeightedProbabilityArray(std::span<const float>{}),
                 std::out_of_range);
}

TEST_F(RandomXDraws, WeightedValuesPickTheirValue) {
    const std::vector<RandomX::WeightedValue<std::string>> values{
        {"never", 0.0f}, {"always", 2.0f}, {"gone", 0.0f}};
    EXPECT_EQ(RandomX::GetWeights(values), (std::vector<float>{0.0f, 2.0f, 0.0f}));
    for (int i = 0; i < 200; ++i) {
        const std::string& v = RandomX::PickRandomFromWeightedProbabilityArray(values);
        // Only "gone" is ruled out. A draw of exactly 0 would still select the first entry in
        // spite of its zero weight, so a check against "never" could fail on rare runs.
        ASSERT_NE(v, "gone");
    }
    EXPECT_THROW(
        (void)RandomX::PickRandomFromWeightedProbabilityArray(std::vector<RandomX::WeightedValue<int>>{}),
        std::out_of_range);
}

TEST_F(RandomXDraws, RandomVectorsTakeTheMinimumAsADistanceBelowZero) {
    for (int i = 0; i < 500; ++i) {
        // The first argument is negated per component: 1, 2, 3 and 4, 5, 6 mean x in -1..4, y in
        // -2..5 and z in -3..6. The overload with two floats uses one such interval, -2..0.5, for
        // all three axes.
        const Vector3 v = RandomX::RandomVector3(Vector3{1, 2, 3}, Vector3{4, 5, 6});
        ASSERT_TRUE(v.x >= -1 && v.x <= 4 && v.y >= -2 && v.y <= 5 && v.z >= -3 && v.z <= 6);
        const Vector2 w = RandomX::RandomVector2({1, 0}, {0, 2});
        ASSERT_TRUE(w.x >= -1 && w.x <= 0 && w.y >= 0 && w.y <= 2);
        const Vector3 u = RandomX::RandomVector3(2.0f, 0.5f);
        ASSERT_TRUE(u.x >= -2 && u.x <= 0.5f && u.y >= -2 && u.y <= 0.5f && u.z >= -2 && u.z <= 0.5f);
    }

    // The components are drawn in the order x, y, z.
    Random::InitState(3);
    const float x = Random::Range(-1.0f, 4.0f);
    const float y = Random::Range(-2.0f, 5.0f);
    const float z = Random::Range(-3.0f, 6.0f);
    Random::InitState(3);
    EXPECT_EQ(RandomX::RandomVector3(Vector3{1, 2, 3}, Vector3{4, 5, 6}), (Vector3{x, y, z}));
}

TEST_F(RandomXDraws, RandomRayTurnsTheDirectionByTheDrawnAngles) {
    const Vector3 dir{0, 0, 1};
    // Both angles at 30 degrees: d = dir + sin 30 * right + sin 30 * up.
    const canopy::Ray fixed = RandomX::RandomRay({1, 2, 3}, dir, {30, 30}, 5.0f);
    // The sideways vectors are not normalised. Here right is (-2, 1, 0) and up is (-1, -2, 0), so
    // the direction before normalising is (0, 0, 1) + 0.5 * right + 0.5 * up = (-1.5, -0.5, 1).
    // The range 30..30 pins both angles, so no seed is needed.
    const Vector3 right = Vector3::Cross(dir, {1, 2, 3});
    const Vector3 up = Vector3::Cross(dir, right);
    ExpectNear(fixed.direction(), (dir + 0.5f * right + 0.5f * up).normalized());
    ExpectNear(fixed.origin(), {1, 2, 3});

    // The length does not change the ray.
    Random::InitState(11);
    const canopy::Ray a = RandomX::RandomRay({}, {1, 1, 0}, {-20, 20}, 1.0f);
    Random::InitState(11);
    const canopy::Ray b = RandomX::RandomRay({}, {1, 1, 0}, {-20, 20}, 40.0f);
    ExpectNear(a.direction(), b.direction());
    EXPECT_NEAR(a.direction().magnitude(), 1.0f, 1e-5f);
}

// The draws are replayed from the same seed: a then b for the ray, the angle then a whole number
// of degrees for the tilt. Swapping the draws or drawing the turn as a float changes the result.
TEST_F(RandomXDraws, RayAndTiltUseTheirDrawsInOrder) {
    const float kDeg2Rad = canopy::Mathf::Deg2Rad;
    for (int seed = 0; seed < 20; ++seed) {
        // This direction is not of unit length (its squared length is 0.94), so the tilt checks
        // below would also notice a helper that normalised it before adding the offset.
        const Vector3 dir{0.3f, -0.2f, 0.9f};
        Random::InitState(seed);
        const float a = Random::Range(-40.0f, 10.0f);
        const float b = Random::Range(-40.0f, 10.0f);
        const Vector3 right = Vector3::Cross(dir, {1, 2, 3});
        const Vector3 up = Vector3::Cross(dir, right);
        const Vector3 rayDir =
            (dir + std::sin(a * kDeg2Rad) * right + std::sin(b * kDeg2Rad) * up).normalized();
        Random::InitState(seed);
        ExpectNear(RandomX::RandomRay({}, dir, {-40, 10}, 3.0f).direction(), rayDir);

        Random::InitState(seed);
        const float angle = Random::Range(0.0f, 50.0f);
        // Integer arguments select the integer draw, which yields 0 to 359.
        const int turn = Random::Range(0, 360);
        // The cross product is perpendicular to dir, and turning it about dir keeps it so while
        // spreading the tilt around the full circle. A dir parallel to the fixed vector would give
        // a zero side and so no tilt at all.
        const Vector3 side =
            Quaternion::AngleAxis(static_cast<float>(turn), dir) * Vector3::Cross(dir, {1.1f, 1.12f, 1.8f});
        Random::InitState(seed);
        ExpectNear(RandomX::RandomVector3(dir, 50.0f, true), dir + std::sin(angle * kDeg2Rad) * side, 1e-4f);

        // Without allowInferiorValues the angle is not drawn: the first draw is the turn.
        Random::InitState(seed);
        const int fixedTurn = Random::Range(0, 360);
        const Vector3 fixedSide = Quaternion::AngleAxis(static_cast<float>(fixedTurn), dir) *
                                  Vector3::Cross(dir, {1.1f, 1.12f, 1.8f});
        Random::InitState(seed);
        ExpectNear(RandomX::RandomVector3(dir, 50.0f, false), dir + std::sin(50.0f * kDeg2Rad) * fixedSide,
                   1e-4f);
    }
}

TEST_F(RandomXDraws, RandomVector3AroundADirectionTiltsItSideways) {
    const Vector3 dir{0, 1, 0};
    // The cross product is (1.8, 0, -1.1), about 2.11 long. At 30 degrees the offset is therefore
    // about 1.05 long, and the result leans about 46.5 degrees from dir: the angle sets the size
    // of the offset, not the final tilt.
    const float side = Vector3::Cross(dir, {1.1f, 1.12f, 1.8f}).magnitude();
    for (int i = 0; i < 200; ++i) {
        // A fixed angle: the offset is perpendicular to dir and sin(angle) times the side's length.
        const Vector3 offset = RandomX::RandomVector3(dir, 30.0f, false) - dir;
        ASSERT_NEAR(Vector3::Dot(offset, dir), 0.0f, 1e-4f);
        ASSERT_NEAR(offset.magnitude(), 0.5f * side, 1e-4f);
        // Up to the angle with allowInferiorValues.
        const Vector3 smaller = RandomX::RandomVector3(dir, 30.0f, true) - dir;
        ASSERT_LE(smaller.magnitude(), 0.5f * side + 1e-4f);
    }
}

TEST_F(RandomXDraws, RandomQuaternionUsesThreeDrawsInOrder) {
    Random::InitState(21);
    const float u1 = Random::Range(-1.0f, 1.0f);
    const float u2 = Random::Range(-1.0f, 1.0f);
    const float u3 = Random::Range(-1.0f, 1.0f);
    // Each draw is scaled to -180..180 degrees, so 0.5 becomes 90. Both entry points below must
    // give this same rotation from the same seed.
    const Quaternion expected = Quaternion::Euler(180 * u1, 180 * u2, 180 * u3);
    Random::InitState(21);
    EXPECT_LT(Quaternion::Angle(QuaternionX::RandomQuaternion(), expected), 1e-3f);
    Random::InitState(21);
    EXPECT_LT(Quaternion::Angle(RandomX::RandomQuaternion(), expected), 1e-3f);
}

}  // namespace
}  // namespace QuorvelTools::Core::Extensions
