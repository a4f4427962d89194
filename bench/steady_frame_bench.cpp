// BM_SteadyFrame watches the cost of one frame of a scene with 1,000 updating components, and
// that a steady frame makes no heap allocation (allocs_per_frame must stay 0).
#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"

namespace {

class Spinner final : public canopy::Behaviour {
public:
    void Update() override {
        angle_ += 90.0f * canopy::Time::deltaTime();
        transform().SetLocalEulerAngles({0.0f, angle_, 0.0f});
    }
    void FixedUpdate() override { ++steps_; }

private:
    float angle_ = 0.0f;
    int steps_ = 0;
};

void BM_SteadyFrame(benchmark::State& state) {
    canopy::Log::SetConsoleEnabled(false);
    canopy::Engine engine;
    for (int i = 0; i < 1000; ++i) {
        canopy::SceneObject::Create("spinner").AddComponent<Spinner>();
    }
    // Warm up: starts delivered, lists settled.
    for (int i = 0; i < 10; ++i) {
        engine.Frame(1.0 / 60.0);
    }
    canopy::bench::RunFramesCountingAllocations(state, [&](std::uint64_t) { engine.Frame(1.0 / 60.0); });
}
BENCHMARK(BM_SteadyFrame);

}  // namespace
