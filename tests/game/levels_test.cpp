#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>

#include "game/autoplay_bot.h"
#include "game/end_line.h"
#include "game/lose_trigger.h"
#include "game/trigger_event.h"
#include "tests/game/game_fixture.h"

namespace game::testing {
namespace {

constexpr int kShippedLevels = 12;

struct Outcome {
    bool won = false;
    bool lost = false;
    double seconds = 0.0;
};

class LevelsTest : public GameFixture, public ::testing::WithParamInterface<int> {
protected:
    Outcome Play(AutoplayBot::Mode mode) {
        const std::string path = fmt::format("levels/level_{:02d}.json", GetParam());
        canopy::SceneTemplate* level = canopy::Content::LoadTemplate(path);
        EXPECT_NE(level, nullptr) << path;
        if (!level) {
            return {};
        }
        canopy::SceneObject& root = level->Instantiate();
        Outcome outcome;
        for (EndLine* line : root.GetComponentsInChildren<EndLine>()) {
            line->AddFinishListener([&] { outcome.won = true; });
        }
        for (LoseTrigger* lose : root.GetComponentsInChildren<LoseTrigger>()) {
            lose->GetComponent<TriggerEvent>()->onTrigger.AddListener([&] { outcome.lost = true; });
        }
        AutoplayBot bot(script, mode);
        Frame();
        PlayerController* runner = PlayerController::Instance();
        EXPECT_NE(runner, nullptr);
        if (!runner) {
            return outcome;
        }
        bot.TapToStart();
        Frame();
        runner->StartRun();  // what the in-game screen's start area does with that tap
        const double started = canopy::Time::timeAsDouble();
        for (int frame = 0; frame < 60 * 120 && !outcome.won && !outcome.lost; ++frame) {
            bot.Step();
            Frame();
        }
        outcome.seconds = canopy::Time::timeAsDouble() - started;
        return outcome;
    }
};

TEST_P(LevelsTest, TheBotWinsInTwentyToSixtySeconds) {
    const Outcome outcome = Play(AutoplayBot::Mode::Right);
    EXPECT_TRUE(outcome.won) << "lost: " << outcome.lost << " after " << outcome.seconds << " s at z "
                             << PlayerController::Instance()->transform().position().z;
    EXPECT_FALSE(outcome.lost);
    EXPECT_GE(outcome.seconds, 20.0);
    EXPECT_LE(outcome.seconds, 60.0);
}

TEST_P(LevelsTest, TheWrongBotLoses) {
    const Outcome outcome = Play(AutoplayBot::Mode::Wrong);
    EXPECT_TRUE(outcome.lost) << "after " << outcome.seconds << " s";
    EXPECT_FALSE(outcome.won);
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelsTest, ::testing::Range(1, kShippedLevels + 1));

}  // namespace
}  // namespace game::testing
