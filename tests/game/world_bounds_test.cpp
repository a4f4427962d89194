/*
 * Compares WorldBounds::Transformed with a plain reference that places all eight corners and boxes
 * them. One pass crosses ordinary boxes with ordinary matrices, a second puts NaN and infinities
 * into single matrix entries or box ends, and a last check covers the empty box. A change to how
 * Transformed computes its result must keep even the sign of a zero to pass.
 */
#include "game/world_bounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/math/matrix4x4.h"
#include "platform/math/quaternion.h"

namespace {

using canopy::Matrix4x4;
using canopy::Quaternion;
using canopy::Vector3;

// The box of the eight corners, each placed by the matrix: what Transformed must give, bit for bit,
// since the camera's choices compare against these boxes.
WorldBounds CornerWalk(const WorldBounds& box, const Matrix4x4& matrix) {
    WorldBounds out;
    // Each bit of i picks the high or low end of one axis: i = 5 (binary 101) is max.x, min.y,
    // max.z. The order can matter, since +0 and -0 compare equal and NaN compares false, so which
    // bits survive may depend on which corner comes first.
    for (int i = 0; i < 8; ++i) {
        out.Encapsulate(
            matrix.MultiplyPoint3x4({(i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                                     (i & 4) ? box.max.z : box.min.z}));
    }
    return out;
}

// Compares bytes because == would call -0 and +0 equal and a NaN different from itself. The floats
// are copied out first so that padding in the struct cannot affect the result.
bool SameBits(const WorldBounds& a, const WorldBounds& b) {
    const float fa[6] = {a.min.x, a.min.y, a.min.z, a.max.x, a.max.y, a.max.z};
    const float fb[6] = {b.min.x, b.min.y, b.min.z, b.max.x, b.max.y, b.max.z};
    return a.valid == b.valid && std::memcmp(fa, fb, sizeof fa) == 0;
}

TEST(WorldBoundsTest, TransformedGivesTheCornersBoxBitForBit) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<WorldBounds> boxes = {
        {{-0.31f, 0.0f, -0.27f}, {0.29f, 1.83f, 0.33f}, true},  // a runner's part, feet at zero
        {{-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}, true},
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, true},  // a point at the origin: zeros everywhere
        {{-0.0f, 2.5f, 1e-7f}, {0.0f, 2.5f, 3e4f}, true},
        {{-2.0f, -0.5f, 77.0f}, {2.0f, 0.5f, 103.0f}, true},  // a long track
    };
    // The negative scales make a box's low end land on the high side, and the turns mix the axes,
    // so a result's minimum may come from either end of a source axis.
    const std::vector<Matrix4x4> matrices = {
        Matrix4x4::identity(),
        Matrix4x4::TRS({0.0f, 0.0f, 0.0f}, Quaternion::identity(), {1.0f, 1.0f, 1.0f}),
        Matrix4x4::TRS({1.0f, 1.0f, 1.0f}, Quaternion::identity(), {1.0f, 1.0f, 1.0f}),  // -1 + 1: zero
        Matrix4x4::TRS({0.1f, 0.7f, 123.4f}, Quaternion::Euler(0.0f, 37.0f, 0.0f), {1.0f, 1.0f, 1.0f}),
        Matrix4x4::TRS({-3.3f, 1.25f, 250.0f}, Quaternion::Euler(12.0f, -81.0f, 4.5f), {0.2f, 1.7f, 0.9f}),
        Matrix4x4::TRS({5.0f, -9.0f, 54.0f}, Quaternion::Euler(180.0f, 0.0f, 90.0f), {-1.0f, 2.0f, -0.5f}),
        Matrix4x4::TRS({0.0f, 0.0f, 0.0f}, Quaternion::Euler(45.0f, 45.0f, 45.0f), {1e-3f, 1e3f, 1.0f}),
    };
    for (const WorldBounds& box : boxes) {
        for (const Matrix4x4& matrix : matrices) {
            EXPECT_TRUE(SameBits(box.Transformed(matrix), CornerWalk(box, matrix)))
                << "box " << box.min.x << "," << box.min.y << "," << box.min.z << " .. " << box.max.x << ","
                << box.max.y << "," << box.max.z << " under a translation of " << matrix.m[12] << ","
                << matrix.m[13] << "," << matrix.m[14];
        }
    }
    // Entries or ends that are not finite walk the corners, and give what they give.
    const Matrix4x4 turned =
        Matrix4x4::TRS({1.0f, 2.0f, 3.0f}, Quaternion::Euler(0.0f, 30.0f, 0.0f), {1.0f, 1.0f, 1.0f});
    for (const float odd : {nan, inf, -inf}) {
        // All three entries feed the result's x: 0 scales the source x, 4 scales the source y and
        // 12 is the translation. With entry 4 infinite, the corners at y = 0 give infinity times
        // zero, a NaN, while those at y = 1.83 give an infinity.
        for (const int entry : {0, 4, 12}) {
            Matrix4x4 matrix = turned;
            matrix.m[entry] = odd;
            EXPECT_TRUE(SameBits(boxes[0].Transformed(matrix), CornerWalk(boxes[0], matrix)))
                << odd << " at entry " << entry;
        }
        for (const bool high : {false, true}) {
            // Under the 30 degree turn about y, the source x feeds both the x and the z of the
            // result, so one odd end spreads to two axes.
            WorldBounds box = boxes[0];
            (high ? box.max.x : box.min.x) = odd;
            EXPECT_TRUE(SameBits(box.Transformed(turned), CornerWalk(box, turned)))
                << odd << (high ? " as the high end" : " as the low end");
        }
    }
    // CornerWalk does not look at box.valid, so it is no reference for an empty box; this case is
    // checked directly.
    EXPECT_FALSE(WorldBounds{}.Transformed(Matrix4x4::identity()).valid);
}

}  // namespace
