#pragma once
// Counts heap allocations (malloc, calloc, realloc, and operator new through them), for the
// allocs_per_frame counters.

#include <benchmark/benchmark.h>

#include <cstdint>

// What the watched frames are, for a debugger to print at each stop (scripts/alloc_sites.sh
// splits its tally by them): the phase (0 none, 1 a restart's frames, 2 a level's) and a frame
// number, which BM_HeadlessLevel prints for the frame that crosses the finish line. Plain C names,
// so that a debugger reads them in a build without debug information.
extern "C" {
extern volatile int canopy_bench_watch_phase;
extern volatile std::uint64_t canopy_bench_watch_frame;
}

namespace canopy::bench {

[[nodiscard]] std::uint64_t AllocationCount();
// The global allocator's share of AllocationCount(): malloc, calloc, realloc and aligned new,
// without the engine pool's blocks (which come from chunks it keeps once they have been made).
[[nodiscard]] std::uint64_t HeapAllocationCount();

// While on, every malloc, calloc, realloc and aligned new calls AllocationWatched() first: a place
// for a debugger's breakpoint, to show where the allocations a figure counts come from (pool
// blocks are seen at canopy::detail::PoolAllocate). BM_HeadlessLevel turns it on over the frames
// it counts; scripts/alloc_sites.sh runs it so under gdb and tallies the call sites.
void WatchAllocations(bool on);
void AllocationWatched();

// Runs the benchmark loop with one call of `frame(i)` per iteration (i counts from 0) and reports
// the heap allocations per iteration as the counter `counter`. Returns the iterations run.
template <class F>
std::uint64_t RunFramesCountingAllocations(benchmark::State& state, F&& frame,
                                           const char* counter = "allocs_per_frame") {
    std::uint64_t frames = 0;
    const std::uint64_t before = AllocationCount();
    for (auto _ : state) {
        frame(frames);
        ++frames;
    }
    const std::uint64_t allocations = AllocationCount() - before;
    state.counters[counter] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
    return frames;
}

}  // namespace canopy::bench
