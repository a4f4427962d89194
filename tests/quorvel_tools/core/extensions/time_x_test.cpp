#include "quorvel_tools/core/extensions/time_x.h"

#include <gtest/gtest.h>

#include "platform/core/time.h"
#include "tests/support/engine_fixture.h"

namespace QuorvelTools::Core::Extensions {
namespace {

class TimeXOnGameTime : public canopy::testing::EngineFixture {};

TEST_F(TimeXOnGameTime, ElapsedTimeTestsReadScaledGameTime) {
    canopy::Time::SetTimeScale(0.5f);
    Frames(4, 0.25);  // 1 s of real time, 0.5 s of game time
    ASSERT_FLOAT_EQ(canopy::Time::time(), 0.5f);

    struct Case {
        float start, duration;
        bool up;
        float progression;
    };
    const Case cases[] = {
        {0.0f, 0.5f, true, 1.0f},   // exactly at the end
        {0.0f, 1.0f, false, 0.5f},  // game time, not real time
        {0.25f, 1.0f, false, 0.25f},
        {2.0f, 1.0f, false, 0.0f},  // before the start
        {-5.0f, 1.0f, true, 1.0f},  // long after the end
        {0.5f, 0.0f, true, 1.0f},   // no duration: up from the start moment
        {0.6f, 0.0f, false, 0.0f},
        // A negative duration follows the formula: the ratio is negative after the start...
        {0.0f, -1.0f, true, 0.0f},
        // ...and positive before it.
        {1.0f, -1.0f, true, 0.5f},
        {3.0f, -1.0f, false, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeX::IsTimeUp(c.start, c.duration), c.up) << c.start << " + " << c.duration;
        EXPECT_FLOAT_EQ(TimeX::TimeProgression(c.start, c.duration), c.progression)
            << c.start << " + " << c.duration;
    }
}

}  // namespace
}  // namespace QuorvelTools::Core::Extensions
