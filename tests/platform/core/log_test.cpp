#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/core/log.h"

namespace {

// Counts how often it is formatted.
struct Costly {
    int* formatted;
};

}  // namespace

template <>
struct fmt::formatter<Costly> : fmt::formatter<int> {
    template <class Context>
    auto format(const Costly& c, Context& ctx) const {
        ++*c.formatted;
        return fmt::formatter<int>::format(*c.formatted, ctx);
    }
};

namespace canopy::testing {
namespace {

// A message goes where something takes it, and is formatted only then: the console at its level,
// or a capture at any level. One longer than the buffer kept for formatting comes out whole.
TEST(Log, AMessageIsFormattedOnlyWhenSomethingTakesIt) {
    int formatted = 0;
    Log::SetConsoleEnabled(false);
    Log::Info("nobody {}", Costly{&formatted});
    Log::Error("nobody {}", Costly{&formatted});
    EXPECT_EQ(formatted, 0);
    EXPECT_FALSE(Log::Wanted(LogLevel::Error));

    Log::SetConsoleEnabled(true);
    Log::SetConsoleLevel(LogLevel::Error);
    ::testing::internal::CaptureStderr();
    Log::Info("below the console's level {}", Costly{&formatted});
    EXPECT_EQ(formatted, 0);
    Log::Error("printed {}", Costly{&formatted});
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(formatted, 1);
    EXPECT_NE(printed.find("printed 1"), std::string::npos);
    Log::SetConsoleLevel(LogLevel::Info);
    Log::SetConsoleEnabled(false);

    {
        LogCapture capture;
        EXPECT_TRUE(Log::Wanted(LogLevel::Info));
        Log::Info("captured {}", Costly{&formatted});
        const std::string longer(2000, 'x');
        Log::Warning("{}{}", longer, "!");
        Log::Info("short {}", 7);
        ASSERT_EQ(capture.entries().size(), 3u);
        EXPECT_EQ(capture.entries()[0].message, "captured 2");
        EXPECT_EQ(capture.entries()[1].message, longer + "!");
        EXPECT_EQ(capture.entries()[2].message, "short 7");
    }
    Log::Info("nobody again {}", Costly{&formatted});
    EXPECT_EQ(formatted, 2);
    Log::SetConsoleEnabled(std::getenv("CANOPY_TEST_LOG") != nullptr);
}

}  // namespace
}  // namespace canopy::testing
