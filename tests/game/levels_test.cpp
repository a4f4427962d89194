/*
 * Plays the twelve shipped levels in the real main scene with the autoplay bot, once to win and
 * once to lose. The winning test boots a single time and lets the attempts follow one another, so
 * it also covers restarts and the saved progress. The losing test writes a save for each level and
 * boots a fresh engine for it.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "game/autoplay_run.h"
#include "tests/game/main_scene_fixture.h"

namespace game::testing {
namespace {

constexpr int kShippedLevels = 12;

// Every shipped level, played end to end through the main scene by the autoplay bot: it taps the
// start area, drags, dismisses the tutorials and taps the restart buttons.
class ShippedLevelsTest : public MainSceneFixture {
protected:
    std::vector<AttemptResult> Play(AutoplayBot::Mode mode, int attempts) {
        AutoplayRunOptions options;
        options.mode = mode;
        options.attempts = attempts;
        std::vector<AttemptResult> results;
        // A non-fatal check, because gtest's ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(RunAutoplay(engine(), options, [&](const AttemptResult& r) { results.push_back(r); }));
        return results;
    }
};

TEST_F(ShippedLevelsTest, TheBotWinsEveryLevelInTwentyToSixtySecondsThroughRealRestarts) {
    Boot();
    const std::vector<AttemptResult> results = Play(AutoplayBot::Mode::Right, kShippedLevels);
    ASSERT_EQ(results.size(), static_cast<std::size_t>(kShippedLevels));
    for (int i = 0; i < kShippedLevels; ++i) {
        const AttemptResult& r = results[static_cast<std::size_t>(i)];
        SCOPED_TRACE(DescribeAttempt(r));
        EXPECT_EQ(r.level, i + 1);
        EXPECT_TRUE(r.won);
        EXPECT_GE(r.gameSeconds, 20.0);
        EXPECT_LE(r.gameSeconds, 60.0);
    }
    // Twelve wins from index 0 leave index 12, one past the last shipped level. The doubled braces
    // are fmt's escape for a single one.
    EXPECT_EQ(SaveFile(), fmt::format(R"({{"realLevelIndex":{}}})", kShippedLevels));
    EXPECT_EQ(log.Count(canopy::LogLevel::Error), 0) << "twelve attempts, twelve restarts, no content error";
}

TEST_F(ShippedLevelsTest, TheWrongBotLosesEveryLevel) {
    for (int index = 0; index < kShippedLevels; ++index) {
        // The save is written before the boot so that the game starts from it: index 4 must play
        // level 5.
        WriteSave(fmt::format(R"({{"realLevelIndex":{}}})", index));
        Boot();
        const std::vector<AttemptResult> results = Play(AutoplayBot::Mode::Wrong, 1);
        ASSERT_EQ(results.size(), 1u);
        SCOPED_TRACE(DescribeAttempt(results[0]));
        EXPECT_EQ(results[0].level, index + 1);
        EXPECT_FALSE(results[0].won);
        RestartEngine();
    }
}

}  // namespace
}  // namespace game::testing
