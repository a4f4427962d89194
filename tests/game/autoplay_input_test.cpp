// The bot plays through a scripted touch source of its own; the source it finds in the engine (the
// app window's, which the window keeps a reference to) must outlive its run and come back after.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/autoplay_run.h"
#include "platform/input/input.h"
#include "platform/input/scripted_touch_source.h"
#include "tests/game/main_scene_fixture.h"

namespace game::testing {
namespace {

// Stands in for the window's SDL source: says when it is destroyed, and is written to as the
// window writes its pixel scale on a resize.
class WindowLikeSource final : public canopy::TouchSource {
public:
    explicit WindowLikeSource(std::shared_ptr<bool> destroyed) : destroyed_(std::move(destroyed)) {}
    ~WindowLikeSource() override { *destroyed_ = true; }
    void Poll(canopy::TouchTracker&) override {}
    float pixelScale = 1.0f;

private:
    std::shared_ptr<bool> destroyed_;
};

// Stopped in the middle of the level (the page closed, the window shut), or played to its end
// through the restart that follows the win: either way the window's source lives through the run,
// a resize in the middle of it reaches that source, and the source is the engine's again after.
class AutoplayInputTest : public MainSceneFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(AutoplayInputTest, TheSourceTheBotReplacesLivesThroughItsRunAndComesBack) {
    const bool toTheEnd = GetParam();
    WriteSave(R"({"realLevelIndex":0})");
    Boot();
    const auto destroyed = std::make_shared<bool>(false);
    auto& window = canopy::Input::UseTouchSource<WindowLikeSource>(destroyed);
    script = nullptr;  // the fixture's source went with that
    std::vector<AttemptResult> results;
    {
        AutoplayRunOptions options;
        AutoplaySteps steps = PlayAutoplay(options, [&](const AttemptResult& r) { results.push_back(r); });
        int frames = 0;
        bool scripted = true;
        while ((toTheEnd || frames < 120) && steps.Next()) {
            engine().Frame(options.frameSeconds);
            scripted = scripted && dynamic_cast<canopy::ScriptedTouchSource*>(
                                       canopy::Input::module().touchSource()) != nullptr;
            ASSERT_FALSE(*destroyed) << "frame " << frames;
            window.pixelScale = 2.0f;  // a resize while the bot plays
            ++frames;
        }
        EXPECT_TRUE(scripted) << "the bot plays through a scripted source of its own";
        if (toTheEnd) {
            EXPECT_TRUE(steps.Result());
            ASSERT_EQ(results.size(), 1u);
            EXPECT_TRUE(results[0].won) << DescribeAttempt(results[0]);
            // Back at the run's end, before the steps are destroyed.
            EXPECT_EQ(canopy::Input::module().touchSource(), &window);
        }
    }
    ASSERT_FALSE(*destroyed);
    EXPECT_EQ(canopy::Input::module().touchSource(), &window);
    EXPECT_EQ(window.pixelScale, 2.0f);
}

INSTANTIATE_TEST_SUITE_P(StoppedOrPlayedOut, AutoplayInputTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "PlayedToTheEnd" : "StoppedMidway";
                         });

}  // namespace
}  // namespace game::testing
