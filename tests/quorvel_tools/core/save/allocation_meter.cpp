#include "tests/quorvel_tools/core/save/allocation_meter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

// The test runner's operator new and delete: malloc and free, keeping count of the bytes held. The
// usable size is counted on both sides, so that a block freed without its size (plain delete)
// subtracts what it added. Only one meter runs at a time; the counts are atomic because other
// threads (a logger, a watchdog) may allocate meanwhile.

namespace {

std::atomic<std::size_t> g_held{0};
std::atomic<std::size_t> g_peak{0};

void* Allocate(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) {
        throw std::bad_alloc();
    }
    const std::size_t held =
        g_held.fetch_add(::malloc_usable_size(p), std::memory_order_relaxed) + ::malloc_usable_size(p);
    std::size_t peak = g_peak.load(std::memory_order_relaxed);
    while (held > peak && !g_peak.compare_exchange_weak(peak, held, std::memory_order_relaxed)) {
    }
    return p;
}

void Release(void* p) noexcept {
    if (p) {
        g_held.fetch_sub(::malloc_usable_size(p), std::memory_order_relaxed);
        std::free(p);
    }
}

}  // namespace

namespace QuorvelTools::Core::Save::testing {

AllocationMeter::AllocationMeter() : start_(g_held.load(std::memory_order_relaxed)) {
    g_peak.store(start_, std::memory_order_relaxed);
}

std::size_t AllocationMeter::PeakBytes() const {
    const std::size_t peak = g_peak.load(std::memory_order_relaxed);
    return peak > start_ ? peak - start_ : 0;
}

}  // namespace QuorvelTools::Core::Save::testing

// Over-aligned allocations go to aligned_alloc and are not counted; nothing the loads use needs one.
void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return operator new(size, std::nothrow);
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    Release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    Release(p);
}
