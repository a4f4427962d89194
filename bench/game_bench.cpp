// BM_HeadlessLevel watches the cost of playing one whole level headless: the real level content,
// the real character and the autoplay bot dragging through the scripted touch source, frames of
// 1/60 s until the finish; one iteration is one level. realtime_factor is game seconds simulated
// per wall-clock second (the goal is 1000 or more); allocs_per_frame counts heap allocations in the
// level's frames, the building of the level left out (the goal is 0). What remains is the physics
// world re-making the shapes of collectables while they scale away: a few per level.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <chrono>
#include <memory>
#include <string>

#include "bench/alloc_counter.h"
#include "game/autoplay_bot.h"
#include "game/end_line.h"
#include "game/player_controller.h"
#include "platform/content/content.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/input/scripted_touch_source.h"
#include "quorvel_tools/touch_input/touch_input_handler.h"
#include "quorvel_tools/touch_input/touch_manager_settings.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

class LevelRun {
public:
    explicit LevelRun(int level) : level_(level) {
        canopy::Log::SetConsoleEnabled(false);
        canopy::Screen::SetSize(1080, 1920);
        canopy::Content::SetRoot(std::string(CANOPY_SOURCE_DIR) + "/content");
        touches_ = &canopy::Input::UseTouchSource<canopy::ScriptedTouchSource>();
        settings_.useRectZone = false;
        auto& handler = canopy::SceneObject::Create("TouchInput")
                            .AddComponent<QuorvelTools::TouchInput::TouchInputHandler>();
        handler.Settings = &settings_;
        handler.SetActive(true);
        bot_ = std::make_unique<AutoplayBot>(*touches_, AutoplayBot::Mode::Right);
        Begin();
    }

    // Plays one frame; the frame that crosses the finish line ends the level.
    void Frame() {
        bot_->Step();
        engine_.Frame(kFrame);
    }
    [[nodiscard]] bool finished() const { return finished_; }

    // A fresh copy of the level, started by the bot's tap (not a steady frame: it builds a level).
    void Begin() {
        if (level_root_) {
            canopy::Object::DestroyImmediate(level_root_.Get());
        }
        finished_ = false;
        canopy::SceneObject& root =
            canopy::Content::LoadTemplate(fmt::format("levels/level_{:02d}.json", level_))->Instantiate();
        level_root_ = &root;
        for (EndLine* line : root.GetComponentsInChildren<EndLine>()) {
            line->AddFinishListener([this] { finished_ = true; });
        }
        engine_.Frame(kFrame);
        bot_->TapToStart();
        engine_.Frame(kFrame);
        PlayerController::Instance()->StartRun();  // what the in-game screen's start area does
        bot_->Step();
    }

    canopy::Engine engine_;

private:
    int level_;
    QuorvelTools::TouchInput::TouchManagerSettings settings_;
    canopy::ScriptedTouchSource* touches_ = nullptr;
    std::unique_ptr<AutoplayBot> bot_;
    canopy::Ref<canopy::SceneObject> level_root_;
    bool finished_ = false;
};

void BM_HeadlessLevel(benchmark::State& state) {
    LevelRun run(static_cast<int>(state.range(0)));
    // One whole level first, so that every pool (tweens, contact records, effect history, touch
    // records) has grown to what the level needs.
    while (!run.finished()) {
        run.Frame();
    }
    double gameSeconds = 0.0;
    double wallSeconds = 0.0;
    std::uint64_t frames = 0;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        run.Begin();
        const double gameBefore = canopy::Time::timeAsDouble();
        const auto wallBefore = std::chrono::steady_clock::now();
        while (!run.finished()) {
            const std::uint64_t before = canopy::bench::AllocationCount();
            run.Frame();
            allocations += canopy::bench::AllocationCount() - before;
            ++frames;
        }
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        gameSeconds += canopy::Time::timeAsDouble() - gameBefore;
    }
    state.counters["realtime_factor"] = wallSeconds > 0.0 ? gameSeconds / wallSeconds : 0.0;
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
    state.counters["frames_per_level"] =
        static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HeadlessLevel)->Arg(4)->Arg(12)->Unit(benchmark::kMillisecond);

}  // namespace
