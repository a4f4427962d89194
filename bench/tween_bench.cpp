// BM_TweenUpdate watches the cost of one frame with 1,000 running tweens (floats through a getter
// and setter, scale tweens, and sequences), and that advancing them allocates nothing
// (allocs_per_frame must stay 0).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/tween/tween.h"

namespace {

void BM_TweenUpdate(benchmark::State& state) {
    canopy::Log::SetConsoleEnabled(false);
    canopy::Engine engine;
    // Long enough never to finish while measured; each one eases and calls back every frame.
    constexpr float kForever = 1.0e9f;
    std::vector<float> values(800, 0.0f);
    int updates = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        float* v = &values[i];
        canopy::Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, kForever)
            .SetEase(static_cast<canopy::Ease>(i % 22))
            .SetUpdate(i % 2 == 0)
            .OnUpdate([&updates] { ++updates; });
    }
    for (int i = 0; i < 100; ++i) {
        canopy::SceneObject& o = canopy::SceneObject::Create("scaled");
        canopy::Tweens::Scale(o.transform(), 2.0f, kForever);
    }
    for (int i = 0; i < 50; ++i) {
        canopy::SceneObject& o = canopy::SceneObject::Create("sequenced");
        canopy::Sequence s = canopy::Tweens::Sequence();
        s.Append(canopy::Tweens::Scale(o.transform(), 0.5f, kForever))
            .Join(canopy::Tweens::Scale(o.transform(), 0.25f, kForever));
    }
    for (int i = 0; i < 10; ++i) {
        engine.Frame(1.0 / 60.0);
    }
    canopy::bench::RunFramesCountingAllocations(state, [&](std::uint64_t) { engine.Frame(1.0 / 60.0); });
    state.counters["tweens"] = canopy::Tweens::activeCount();
    benchmark::DoNotOptimize(updates);
}
BENCHMARK(BM_TweenUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
