// BM_AllocationCounter checks the counter the other benchmarks rely on: one allocation of each kind
// (malloc, calloc, realloc, operator new, aligned operator new, the engine's pool) must count
// exactly once. On a
// miscount it fails with an error, which the ctest "alloc_counter_counts_every_kind" catches.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <string>

#include "bench/alloc_counter.h"
#include "platform/core/object_pool.h"

namespace {

struct alignas(64) Wide {
    char bytes[64];
};

// Runs `allocate` once and returns how many allocations the counter saw.
template <class F>
std::uint64_t Counted(F&& allocate) {
    const std::uint64_t before = canopy::bench::AllocationCount();
    allocate();
    return canopy::bench::AllocationCount() - before;
}

void BM_AllocationCounter(benchmark::State& state) {
    struct Kind {
        const char* name;
        std::uint64_t counted;
    };
    canopy::detail::PoolFree(canopy::detail::PoolAllocate(48), 48);  // the pool's chunk, outside the count
    const Kind kinds[] = {
        {"malloc", Counted([] {
             void* p = std::malloc(48);
             benchmark::DoNotOptimize(p);
             std::free(p);
         })},
        {"calloc", Counted([] {
             void* p = std::calloc(6, 8);
             benchmark::DoNotOptimize(p);
             std::free(p);
         })},
        {"realloc", Counted([] {
             void* p = std::realloc(nullptr, 48);
             benchmark::DoNotOptimize(p);
             std::free(p);
         })},
        {"operator new", Counted([] {
                             auto* p = new std::string(100, 'x');  // the object, then the string's buffer
                             benchmark::DoNotOptimize(p);
                             delete p;
                         }) - 1},
        {"aligned operator new", Counted([] {
             auto* p = new Wide;
             benchmark::DoNotOptimize(p);
             delete p;
         })},
        {"pool", Counted([] {
             void* p = canopy::detail::PoolAllocate(48);  // the block a warm-up gave back
             benchmark::DoNotOptimize(p);
             canopy::detail::PoolFree(p, 48);
         })},
    };
    for (const Kind& k : kinds) {
        if (k.counted != 1) {
            state.SkipWithError(
                (std::string(k.name) + " counted " + std::to_string(k.counted) + " times for one allocation")
                    .c_str());
            return;
        }
    }
    for (auto _ : state) {
        void* p = std::malloc(16);
        benchmark::DoNotOptimize(p);
        std::free(p);
    }
}
BENCHMARK(BM_AllocationCounter);

}  // namespace
