// BM_EventRemoveListener: removing every listener of an event, oldest first (the order in which
// short-lived listeners usually go). ns_per_object is the cost of one removal; it should stay flat
// from 1k to 100k listeners. Only the removals are timed, not filling the event or its teardown.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "platform/core/event.h"

namespace {

void BM_EventRemoveListener(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<canopy::ListenerToken> tokens(count);
    int calls = 0;
    double totalNs = 0.0;
    for (auto _ : state) {
        canopy::Event<int> event;
        for (std::size_t i = 0; i < count; ++i) {
            tokens[i] = event.Add([&calls](int v) { calls += v; });
        }
        const auto start = std::chrono::steady_clock::now();
        for (const canopy::ListenerToken token : tokens) {
            event.Remove(token);
        }
        benchmark::DoNotOptimize(event.count());
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        totalNs += took.count() * 1e9;
    }
    state.counters["ns_per_object"] =
        totalNs / (static_cast<double>(state.iterations()) * static_cast<double>(count));
}
BENCHMARK(BM_EventRemoveListener)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
