#include "bench/alloc_counter.h"

#include "platform/core/object_pool.h"

#include <atomic>
#include <cstdlib>
#include <new>

// glibc's own entry points, so that our malloc can count and pass on.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
}

namespace {
std::atomic<std::uint64_t> g_allocations{0};
std::atomic<bool> g_watch{false};

void Count() {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (g_watch.load(std::memory_order_relaxed)) {
        canopy::bench::AllocationWatched();
    }
}
}  // namespace

extern "C" {
volatile int canopy_bench_watch_phase = 0;
volatile std::uint64_t canopy_bench_watch_frame = 0;
}

void canopy::bench::WatchAllocations(bool on) {
    g_watch.store(on, std::memory_order_relaxed);
}

// Kept out of line and not folded away, so that a breakpoint here stops at each one.
[[gnu::noinline]] void canopy::bench::AllocationWatched() {
    asm volatile("");
}

// Blocks from the engine's pool count too: they are allocations, only cheaper ones.
std::uint64_t canopy::bench::AllocationCount() {
    return g_allocations.load(std::memory_order_relaxed) + canopy::detail::PoolAllocationCount();
}

std::uint64_t canopy::bench::HeapAllocationCount() {
    return g_allocations.load(std::memory_order_relaxed);
}

// Bullet and C libraries allocate through malloc, calloc and realloc, not operator new: counting
// there counts everything. operator new goes through malloc and is counted once, by it.
extern "C" void* malloc(std::size_t size) {
    Count();
    return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t count, std::size_t size) {
    Count();
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* p, std::size_t size) {
    Count();
    return __libc_realloc(p, size);
}

void* operator new(std::size_t size) {
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    // aligned_alloc is not hooked: count here.
    Count();
    const std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return operator new(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
