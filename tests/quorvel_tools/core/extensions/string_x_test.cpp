/*
 * The conversion of numbers to short display texts such as 1.23K, and the grouping of digits by
 * thousands, are checked here from tables of values and exact strings. Short texts follow two
 * notations: below a thousand a decimal comma with rounding, from a thousand on a decimal point
 * with a suffix and the surplus digits cut off. The tables concentrate on where one notation
 * passes into the other, on the sign, and on the extremes of the integer types.
 */
#include "quorvel_tools/core/extensions/string_x.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace QuorvelTools::Core::Extensions {
namespace {

TEST(StringXShortNumbers, FloatTable) {
    struct Case {
        float value;
        const char* text;
    };
    // Shortened values are cut, not rounded: 1239 gives 1.23K. Two zero decimals are dropped, so
    // 1005000 is 1M, but a single trailing zero stays, as in 100.50K. Rounding comes first, which
    // is why 999.996 turns into 1000 and then 1K.
    const Case cases[] = {
        {0.0f, "0"},
        {0.5f, "0,5"},
        {12.5f, "12,5"},
        {999.0f, "999"},
        {1000.0f, "1K"},
        {1234.0f, "1.23K"},
        {1239.0f, "1.23K"},
        {12345.0f, "12.34K"},
        {100500.0f, "100.50K"},
        {1234567.0f, "1.23M"},
        {1005000.0f, "1M"},
        {1234.56f, "1.23K"},
        // Rounded to two decimals, half away from zero, before any shortening.
        {0.125f, "0,13"},
        {12.004f, "12"},
        {0.004f, "0"},
        {0.006f, "0,01"},
        {999.996f, "1K"},
        {1.1f, "1,1"},
        {1e9f, "1B"},
        {2.5e12f, "2.50T"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringX::ToStringFormated(c.value), c.text) << c.value;
    }
}

TEST(StringXShortNumbers, IntegerAndDoubleTexts) {
    struct IntCase {
        std::int64_t value;
        const char* text;
    };
    const IntCase ints[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1K"},
        {1001, "1K"},
        {1010, "1.01K"},
        {999999, "999.99K"},
        {1000000, "1M"},
        {INT_MAX, "2.14B"},
        {1'000'000'000'000'000LL, "1Q"},       // five thousands: Q
        {1'000'000'000'000'000'000LL, "1KQ"},  // six: KQ
        {INT64_MAX, "9.22KQ"},
    };
    for (const IntCase& c : ints) {
        EXPECT_EQ(StringX::ToStringFormated(c.value), c.text) << c.value;
    }
    // The literals also show that int, long and long long arguments are accepted without a cast;
    // std::int64_t is only one of these types on a given platform.
    EXPECT_EQ(StringX::ToStringFormated(1234), "1.23K");
    EXPECT_EQ(StringX::ToStringFormated(1234L), "1.23K");
    EXPECT_EQ(StringX::ToStringFormated(1234LL), "1.23K");
    EXPECT_EQ(StringX::ToStringFormated(12), "12");

    struct DoubleCase {
        double value;
        const char* text;
    };
    // Five thousands make one Q, and the remainder goes in front as a single letter: 1e33 is
    // eleven thousands, 5 + 5 + 1, hence KQQ.
    const DoubleCase doubles[] = {
        {1234.567, "1.23K"}, {0.5, "0,5"}, {1234.5, "1.23K"},
        {1.005, "1,01"},  // decimal digits first, so the binary 1.00499.. still rounds up
        {1e30, "1QQ"},    // ten thousands
        {1e33, "1KQQ"},   // eleven
        {123e33, "123KQQ"},
    };
    for (const DoubleCase& c : doubles) {
        EXPECT_EQ(StringX::ToStringFormated(c.value), c.text) << c.value;
    }
}

TEST(StringXShortNumbers, NegativeAndNonFiniteValues) {
    struct Case {
        double value;
        const char* text;
    };
    // The minus sign depends on the rounded value: -0.001 rounds to zero and prints without one.
    const Case cases[] = {
        {-0.5, "-0,5"},
        {-123.0, "-123"},  // the sign is not a digit: not "-.12K"
        {-1234.0, "-1.23K"},
        {-0.001, "0"},
        {-0.0, "0"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
        {std::nan(""), "NaN"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringX::ToStringFormated(c.value), c.text) << c.value;
    }
    EXPECT_EQ(StringX::ToStringFormated(-999), "-999");
    // The magnitude of INT_MIN does not fit an int, so negating the value in its own type would
    // overflow. The same holds for the 64-bit minimum below.
    EXPECT_EQ(StringX::ToStringFormated(INT_MIN), "-2.14B");
    EXPECT_EQ(StringX::ToStringFormated(std::numeric_limits<std::int64_t>::min()), "-9.22KQ");
}

TEST(StringXThousands, SeparatorTable) {
    struct Case {
        int value;
        const char* separator;
        const char* text;
    };
    // Groups of three are counted from the right and the sign takes no part, so -123456 has no
    // separator after the minus. The separator may be longer than one character or empty.
    const Case cases[] = {
        {1234567, ",", "1,234,567"},
        {123456, " ", "123 456"},
        {12, ",", "12"},
        {0, ",", "0"},
        {123456, ".", "123.456"},
        {1000, "'", "1'000"},
        {1234567, ", ", "1, 234, 567"},
        {1234567, "", "1234567"},
        {-1234, ",", "-1,234"},
        {-123456, ",", "-123,456"},
        {-12, ".", "-12"},
        {INT_MIN, ",", "-2,147,483,648"},
        {INT_MAX, ",", "2,147,483,647"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringX::SeparateThousands(c.value, c.separator), c.text)
            << c.value << " '" << c.separator << "'";
    }
}

}  // namespace
}  // namespace QuorvelTools::Core::Extensions
