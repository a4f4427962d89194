/*
 * Checks how SwipeInfo turns a start and an end point into an angle, a direction and a length, and
 * what it keeps between swipes. Start, End and Cancel change one record that is used again for the
 * next swipe, so the last test follows values through a whole series of calls.
 */
#include "quorvel_tools/touch_input/swipe_info.h"

#include <gtest/gtest.h>

#include "tests/quorvel_tools/touch_input/touch_test_fixture.h"

namespace QuorvelTools::TouchInput::testing {
namespace {

using canopy::Vector2;
using Dir = SwipeInfo::Direction;

struct SwipeCase {
    Vector2 end;  // from (400, 400)
    float angle;
    Dir direction;
    float length;
};

// Angles run clockwise from straight up, in the range from 0 up to 360. An offset of (300, 300)
// gives 45 degrees and a length of 300 x sqrt(2) = 424.264, while one pixel to the left over 600
// upwards gives 359.9 and not a negative angle.
TEST(SwipeInfo, AngleDirectionAndLengthFromStartToEnd) {
    const SwipeCase cases[] = {
        {{400, 1000}, 0, Dir::UP, 600},
        {{1000, 400}, 90, Dir::RIGHT, 600},
        {{400, 100}, 180, Dir::DOWN, 300},
        {{100, 400}, 270, Dir::LEFT, 300},
        {{700, 700}, 45, Dir::RIGHT, 424.26407f},  // the quarter boundaries
        {{700, 100}, 135, Dir::DOWN, 424.26407f},
        {{100, 100}, 225, Dir::LEFT, 424.26407f},
        {{100, 700}, 315, Dir::UP, 424.26407f},
        {{400, 400}, 0, Dir::UP, 0},  // no length: up
        {{399, 1000}, 359.9045f, Dir::UP, 600.00085f},
    };
    for (const SwipeCase& c : cases) {
        SwipeInfo s;
        s.Start(3, {400, 400});
        s.End(c.end);
        EXPECT_NEAR(s.angle, c.angle, 1e-3f) << c.end.x << ", " << c.end.y;
        EXPECT_EQ(s.direction, c.direction) << c.end.x << ", " << c.end.y << " angle " << s.angle;
        EXPECT_NEAR(s.length, c.length, 1e-3f);
        EXPECT_EQ(s.id, 3);
        EXPECT_TRUE(s.ended);
        EXPECT_FALSE(s.started);
    }
}

// Each direction owns a quarter that starts at its lower boundary, so 45 is RIGHT and 44.999 still
// UP. UP is the one that wraps: it covers 315 to 360 and 0 to 45.
TEST(SwipeInfo, QuartersIncludeTheirLowerBoundary) {
    const std::pair<float, Dir> cases[] = {
        {0, Dir::UP},     {44.999f, Dir::UP},    {45, Dir::RIGHT}, {134.999f, Dir::RIGHT},
        {135, Dir::DOWN}, {224.999f, Dir::DOWN}, {225, Dir::LEFT}, {314.999f, Dir::LEFT},
        {315, Dir::UP},   {359.999f, Dir::UP},
    };
    for (const auto& [angle, direction] : cases) {
        EXPECT_EQ(SwipeInfo::DirectionOf(angle), direction) << angle;
    }
}

TEST(SwipeInfo, CancelClearsThePositionsAndStaysUntilTheNextStart) {
    SwipeInfo s;
    s.Start(0, {0, 0});
    s.End({600, 0});
    s.Start(1, {10, 10});
    EXPECT_EQ(s.end, Vector2(600, 0));  // the last swipe's values until the end
    EXPECT_EQ(s.direction, Dir::RIGHT);
    s.Cancel();
    EXPECT_TRUE(s.cancelled);
    EXPECT_FALSE(s.started);
    EXPECT_FALSE(s.ended);
    EXPECT_EQ(s.start, Vector2(0, 0));
    EXPECT_EQ(s.end, Vector2(0, 0));
    EXPECT_EQ(s.angle, 0.0f);
    EXPECT_EQ(s.length, 600.0f);  // kept
    EXPECT_EQ(s.direction, Dir::RIGHT);

    // End works without a new Start and measures from the start that Cancel reset to (0, 0), hence
    // 50 straight down. It leaves `cancelled` set; Start is what clears it.
    s.End({0, -50});
    EXPECT_TRUE(s.ended);
    EXPECT_TRUE(s.cancelled);
    EXPECT_EQ(s.direction, Dir::DOWN);
    EXPECT_EQ(s.length, 50.0f);
    s.Start(2, {0, 0});
    EXPECT_FALSE(s.cancelled);
}

}  // namespace
}  // namespace QuorvelTools::TouchInput::testing
