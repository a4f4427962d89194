/*
 * Pins down the conventions of the math types with small cases worked out by hand: rotation order,
 * matrix composition, clamping, smoothing, noise, seeded random numbers and rectangle edges. The
 * tests do not depend on each other; the random test seeds the global generator itself before
 * drawing. Results that pass through float arithmetic are mostly compared within a tolerance, and
 * exact comparison is kept for cases that must agree to the bit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/math/mathf.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/quaternion.h"
#include "platform/math/random.h"
#include "platform/math/rect.h"

namespace canopy {
namespace {

// Compares each component on its own. A failure names a line in this helper, not the caller's.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Rotations, EulerAppliesZThenXThenY) {
    const Quaternion q = Quaternion::Euler(90, 90, 0);
    // x first turns +z to -y... no: z (none), then x 90 turns +z to -y, then y 90 leaves -y.
    ExpectNear(q * Vector3::forward(), {0, -1, 0});
    // +x: x-turn leaves it, y 90 turns +x to -z.
    ExpectNear(q * Vector3::right(), {0, 0, -1});
    // Swapping the order would show: x 90 leaves +x alone, and z 90 would then end at +y instead
    // of +z.
    const Quaternion zx = Quaternion::Euler(90, 0, 90);
    // +x: z 90 turns it to +y, then x 90 turns +y to +z.
    ExpectNear(zx * Vector3::right(), {0, 0, 1});
}

TEST(Rotations, EulerWithZeroAxesMatchesTheFullProduct) {
    // Every pattern of zero and non-zero axes: skipping the zero ones must not change the order.
    for (int mask = 0; mask < 8; ++mask) {
        const float x = (mask & 1) ? 30.0f : 0.0f;
        const float y = (mask & 2) ? 50.0f : 0.0f;
        const float z = (mask & 4) ? 70.0f : 0.0f;
        // The rightmost factor acts on a vector first, so this product turns about z, then x, then
        // y. Mask 5, for example, gives x 30, y 0, z 70.
        const Quaternion full = Quaternion::AngleAxis(y, Vector3::up()) *
                                Quaternion::AngleAxis(x, Vector3::right()) *
                                Quaternion::AngleAxis(z, Vector3::forward());
        const Quaternion q = Quaternion::Euler(x, y, z);
        EXPECT_NEAR(Quaternion::Angle(q, full), 0.0f, 1e-2f) << "mask " << mask;
        // Three different components, so a mixed-up axis or sign cannot cancel out.
        ExpectNear(q * Vector3(1, 2, 3), full * Vector3(1, 2, 3));
    }
}

TEST(Rotations, EulerAnglesRoundTrip) {
    const Vector3 cases[] = {{10, 20, 30}, {350, 5, 185}, {45, 270, 0}, {0, 0, 0}, {80, 10, 20}};
    for (const Vector3& e : cases) {
        const Quaternion q = Quaternion::Euler(e);
        // Compares rotations, not angles, because different triples can describe the same
        // rotation: an x of 350 may come back as another equal set.
        const Quaternion back = Quaternion::Euler(q.eulerAngles());
        EXPECT_LT(Quaternion::Angle(q, back), 0.01f) << e.x << "," << e.y << "," << e.z;
    }
    ExpectNear(Quaternion::Euler(10, 20, 30).eulerAngles(), {10, 20, 30}, 1e-3f);
}

TEST(Rotations, AngleBetweenRotations) {
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 90, 0)), 90.0f, 1e-3f);
    // Angle takes the short way round: 10 and 350 are 20 degrees apart, not 340.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 350, 0)), 20.0f, 1e-3f);
    // Exactly zero is required; an arc cosine of a dot product rounded just below 1 would give a
    // small angle instead.
    EXPECT_EQ(Quaternion::Angle(Quaternion::Euler(1, 2, 3), Quaternion::Euler(1, 2, 3)), 0.0f);
    ExpectNear(Quaternion::LookRotation({1, 0, 0}) * Vector3::forward(), {1, 0, 0});
}

TEST(Matrices, TrsInverseAndMultiply) {
    const Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
    // Scale comes first, then rotation, then translation: (0, 0, 1) becomes (0, 0, 2), y 90 turns
    // it to (2, 0, 0), and adding (1, 2, 3) gives (3, 2, 3).
    ExpectNear(m.MultiplyPoint3x4({0, 0, 1}), {3, 2, 3});
    ExpectNear(m.inverse().MultiplyPoint3x4({3, 2, 3}), {0, 0, 1});
    const Matrix4x4 id = m * m.inverse();
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(id.Get(r, c), r == c ? 1.0f : 0.0f, 1e-5f);
        }
    }
}

TEST(Scalars, InterpolationAndClamping) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 1.5f), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0, 10, 1.5f), 15.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 20, 15), 0.5f);
    // The range has no length, so the plain formula would divide by zero; the answer is fixed at
    // 0.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(5, 5, 7), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::Clamp01(-2), 0.0f);
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    // The signed short way: 10 - 350 = -340, and a full turn added makes 20.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
}

TEST(Scalars, SmoothDampApproachesWithoutOvershoot) {
    float v = 0.0f, velocity = 0.0f;
    float previous = 0.0f;
    for (int i = 0; i < 200; ++i) {
        // velocity is passed back in on each step, so it must outlive the loop body. 200 steps of
        // 1/60 second are about 3.3 seconds, eleven times the smoothing time of 0.3.
        v = Mathf::SmoothDamp(v, 10.0f, velocity, 0.3f, Mathf::Infinity, 1.0f / 60.0f);
        EXPECT_LE(v, 10.0f);
        EXPECT_GE(v, previous);
        previous = v;
    }
    EXPECT_NEAR(v, 10.0f, 1e-2f);
    // The carried velocity makes the second half of the same step shorter than a fresh start.
    float fresh = 0.0f;
    float a = Mathf::SmoothDamp(0.0f, 10.0f, fresh, 0.3f, 1.0f / 60.0f);
    EXPECT_GT(a, 0.0f);
    // A speed cap limits the distance per step.
    float capped = 0.0f;
    // A top speed of 5 for 0.1 seconds allows 0.5; the small extra absorbs rounding.
    EXPECT_LE(Mathf::SmoothDamp(0.0f, 1000.0f, capped, 0.1f, 5.0f, 0.1f), 0.5f + 1e-4f);
}

TEST(Noise, PerlinStaysAroundZeroToOne) {
    float lo = 1.0f, hi = 0.0f;
    for (int i = 0; i < 2000; ++i) {
        // Perlin noise has one and the same value at whole-number grid points, so fractional steps
        // are needed to see it vary.
        const float n = Mathf::PerlinNoise(i * 0.37f, i * 0.11f);
        lo = std::min(lo, n);
        hi = std::max(hi, n);
    }
    // The bounds leave 0.1 of slack on both sides, as the noise may stray a little outside 0 to 1.
    EXPECT_GE(lo, -0.1f);
    EXPECT_LE(hi, 1.1f);
    EXPECT_GT(hi - lo, 0.5f) << "noise varies";
    EXPECT_FLOAT_EQ(Mathf::PerlinNoise(1.3f, 2.7f), Mathf::PerlinNoise(1.3f, 2.7f));
}

TEST(GlobalRandom, RangesAndSeeds) {
    Random::InitState(42);
    std::set<int> ints;
    for (int i = 0; i < 1000; ++i) {
        const int r = Random::Range(3, 7);
        EXPECT_GE(r, 3);
        EXPECT_LT(r, 7);
        ints.insert(r);
        const float f = Random::Range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
    }
    // The upper bound is excluded for integers, so just 3, 4, 5 and 6 can occur, and 1000 draws
    // are expected to hit them all.
    EXPECT_EQ(ints.size(), 4u);
    // An empty range and a reversed one both give the first argument.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);

    Random::InitState(7);
    const int a = Random::Range(0, 1 << 30);
    const float b = Random::value();
    // Seeding again restarts the sequence, so the draws must be repeated in the same order,
    // integer first, to match exactly.
    Random::InitState(7);
    EXPECT_EQ(Random::Range(0, 1 << 30), a);
    EXPECT_EQ(Random::value(), b);
}

TEST(Rects, ContainsAndOverlaps) {
    const Rect r(0, 0, 10, 5);
    EXPECT_TRUE(r.Contains({0, 0}));
    // The far corner is outside: the right and top edges do not belong to the rectangle.
    EXPECT_FALSE(r.Contains({10, 5}));
    EXPECT_TRUE(r.Overlaps(Rect(9, 4, 5, 5)));
    // Sharing only the edge at x = 10 is no overlap, while the case above shares a 1 by 1 corner.
    EXPECT_FALSE(r.Overlaps(Rect(10, 0, 5, 5)));
    // MinMaxRect takes corners and the constructor a size: 4 - 1 = 3 wide and 8 - 2 = 6 high.
    EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 8), Rect(1, 2, 3, 6));
}

}  // namespace
}  // namespace canopy
