#include "platform/math/subtractive_random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace canopy {
namespace {

std::vector<std::int32_t> Draw(std::int32_t seed, int count) {
    SubtractiveRandom random(seed);
    std::vector<std::int32_t> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(random.Next());
    }
    return values;
}

// Expected values were computed with a separate script that follows the published steps with
// explicit 32-bit wrapping; seeds 0 and 42 also match the well-known first draws of that generator.
TEST(SubtractiveRandomTest, FirstDrawsMatchValuesComputedIndependently) {
    struct Case {
        std::int32_t seed;
        std::vector<std::int32_t> values;
    };
    const Case cases[] = {
        {0, {1559595546, 1755192844, 1649316166, 1198642031, 442452829}},
        {1, {534011718, 237820880, 1002897798, 1657007234, 1412011072}},
        {42, {1434747710, 302596119, 269548474, 1122627734, 361709742}},
        // Large seeds make the arithmetic wrap.
        {2147483647, {1559595546, 1755192844, 1649316172, 1198642031, 442452829}},
        {INT32_MIN, {1559595546, 1755192844, 1649316172, 1198642031, 442452829}},
        {161803398, {1639093931, 386245568, 1693263304, 12808401, 104424774}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Draw(c.seed, 5), c.values) << "seed " << c.seed;
    }
    // Past the first lap of the 55-entry table.
    EXPECT_EQ(Draw(0, 100).back(), 147143111);
}

TEST(SubtractiveRandomTest, SameSeedSameValuesAndSignIgnored) {
    for (std::int32_t seed : {1, 7, 42, 123456789, INT32_MAX}) {
        EXPECT_EQ(Draw(seed, 200), Draw(seed, 200));
        EXPECT_EQ(Draw(seed, 200), Draw(-seed, 200)) << seed;
    }
    EXPECT_EQ(Draw(INT32_MIN, 200), Draw(INT32_MAX, 200));
}

TEST(SubtractiveRandomTest, ValuesStayBelowTheModulus) {
    SubtractiveRandom random(-99);
    for (int i = 0; i < 10000; ++i) {
        const std::int32_t v = random.Next();
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 2147483647);
    }
}

}  // namespace
}  // namespace canopy
