// The test runner's entry point: the console log stays quiet unless CANOPY_TEST_LOG is set, so
// that expected errors do not drown the report; LogCapture still sees every message.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    canopy::Log::SetConsoleEnabled(std::getenv("CANOPY_TEST_LOG") != nullptr);
    return RUN_ALL_TESTS();
}
