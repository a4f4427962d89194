#include "game/autoplay_bot.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "game/autoplay_run.h"
#include "game/ftue_trigger.h"
#include "tests/game/main_scene_fixture.h"

namespace game::testing {
namespace {

constexpr int kShippedLevels = 12;

// What the bot's finger did while a tutorial hint was up, read from the touches the game got.
struct HintSeen {
    EFtueAnim anim = EFtueAnim::None;
    std::vector<float> drags;  // each press's vertical travel to its release, screen pixels (up > 0)
    bool dismissed = false;    // the hint went while the runner still ran
};

class AutoplayBotTest : public MainSceneFixture {
protected:
    // Plays the level with the bot, noting every hint and the drags pressed while it was up.
    std::vector<HintSeen> PlayWatchingHints(int index, AutoplayBot::Mode mode) {
        WriteSave(fmt::format(R"({{"realLevelIndex":{}}})", index));
        Boot();
        std::vector<HintSeen> hints;
        bool up = false;
        bool pressedUnderHint = false;
        float pressedAt = 0.0f;
        AutoplayRunOptions options;
        options.mode = mode;
        options.runFrame = [&] {
            engine().Frame(options.frameSeconds);
            const auto* ftue = Screens().FTUE<Menus::FTUE>();
            const bool shown = Shown(ftue);
            if (shown && !up) {
                hints.push_back({ftue->Animation(), {}, false});
            }
            if (!shown && up) {
                const PlayerController* runner = PlayerController::Instance();
                hints.back().dismissed = runner && runner->State() != ECharacterState::Win &&
                                         runner->State() != ECharacterState::Fall;
            }
            up = shown;
            for (const canopy::Touch& t : canopy::Input::touches()) {
                if (t.phase == canopy::TouchPhase::Began) {
                    pressedUnderHint = shown;
                    pressedAt = t.position.y;
                } else if (t.phase == canopy::TouchPhase::Ended && pressedUnderHint && !hints.empty()) {
                    hints.back().drags.push_back(t.position.y - pressedAt);
                    pressedUnderHint = false;
                }
            }
        };
        std::vector<AttemptResult> results;
        EXPECT_TRUE(RunAutoplay(engine(), options, [&](const AttemptResult& r) { results.push_back(r); }));
        EXPECT_EQ(results.size(), 1u);
        if (!results.empty() && mode == AutoplayBot::Mode::Right) {
            EXPECT_TRUE(results[0].won) << DescribeAttempt(results[0]);
        }
        return hints;
    }
};

// A hint that teaches a swipe is dismissed as a player would: one drag, the way it shows, and the
// hint goes; no drag the other way while it is up. The wrong bot reads the hints too, and only
// then goes on holding the umbrella wrongly.
class AutoplayBotHintTest : public AutoplayBotTest,
                            public ::testing::WithParamInterface<AutoplayBot::Mode> {};

TEST_P(AutoplayBotHintTest, OnEveryHintTheBotMakesTheTaughtDragOnce) {
    int hintsSeen = 0;
    for (int index = 0; index < kShippedLevels; ++index) {
        SCOPED_TRACE(fmt::format("level {}", index + 1));
        const std::vector<HintSeen> hints = PlayWatchingHints(index, GetParam());
        for (const HintSeen& hint : hints) {
            ++hintsSeen;
            ASSERT_EQ(hint.drags.size(), 1u) << "drags pressed while the hint was up";
            if (hint.anim == EFtueAnim::SwipeUp) {
                EXPECT_GT(hint.drags[0], 0.0f) << "a swipe up taught";
            } else if (hint.anim == EFtueAnim::SwipeDown) {
                EXPECT_LT(hint.drags[0], 0.0f) << "a swipe down taught";
            }
            EXPECT_TRUE(hint.dismissed) << "the drag sent the hint away";
        }
        RestartEngine();
    }
    EXPECT_GE(hintsSeen, 2) << "the first levels teach with hints";
}

INSTANTIATE_TEST_SUITE_P(Bots, AutoplayBotHintTest,
                         ::testing::Values(AutoplayBot::Mode::Right, AutoplayBot::Mode::Wrong),
                         [](const ::testing::TestParamInfo<AutoplayBot::Mode>& info) {
                             return info.param == AutoplayBot::Mode::Right ? "Right" : "Wrong";
                         });

}  // namespace
}  // namespace game::testing
