// BM_TouchUpdate watches the cost of the touch step with one finger held and moving (the game's
// only gesture), and that it allocates nothing once the finger is down: allocs_per_frame must stay
// 0, since finger records are allocated only at a press.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "platform/input/scripted_touch_source.h"
#include "quorvel_tools/touch_input/touch_input_handler.h"
#include "quorvel_tools/touch_input/touch_manager.h"

namespace {

using QuorvelTools::TouchInput::FingerTouch;
using QuorvelTools::TouchInput::TouchInputHandler;
using QuorvelTools::TouchInput::TouchManagerSettings;

void BM_TouchUpdate(benchmark::State& state) {
    canopy::Log::SetConsoleEnabled(false);
    canopy::Engine engine;
    TouchManagerSettings settings;
    settings.useDragRestriction = true;
    auto& handler = canopy::SceneObject::Create("TouchInput").AddComponent<TouchInputHandler>();
    handler.Settings = &settings;
    handler.SetActive(true);
    auto* manager = TouchInputHandler::TOUCH_MANAGER();
    manager->ActivateMoveTypes();
    float travel = 0.0f;
    std::uint64_t held = 0;
    manager->OnTouchHeld.Add([&](const FingerTouch& f) {
        travel += f.delta().y;
        ++held;
    });

    auto& script = canopy::Input::UseTouchSource<canopy::ScriptedTouchSource>();
    script.Press(0, {540, 960});
    for (int i = 0; i < 10; ++i) {
        engine.Frame(1.0 / 60.0);
    }

    // The finger sweeps up and down, one scripted frame per engine frame, as the autoplay bot does.
    held = 0;
    const std::uint64_t frames = canopy::bench::RunFramesCountingAllocations(state, [&](std::uint64_t i) {
        const float y = 960.0f + 300.0f * std::sin(static_cast<float>(i) * 0.05f);
        script.MoveTo(0, {540.0f, y});
        engine.Frame(1.0 / 60.0);
    });
    if (held < frames) {
        state.SkipWithError("the finger was not held in every frame");
    }
    benchmark::DoNotOptimize(travel);
}
BENCHMARK(BM_TouchUpdate);

}  // namespace
