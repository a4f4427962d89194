#pragma once
// A hint to start loading memory that a loop will reach a few steps later. Teardown walks
// thousands of separately made objects whose addresses the hardware cannot guess; asked for
// ahead, their cache misses overlap instead of coming one after another. A hint never faults, so
// a pointer to memory already freed is harmless here.
//
// Used only where a kept benchmark shows that it pays (each site with and without, paired, in
// bench/results/2026-12-26-prefetch-sites-paired.txt; the two teardown walks, which cover for each
// other, together in 2026-12-26-teardown-prefetch-and-huge-threshold.txt; the memory from one
// object to the next, PrefetchSpan, in 2026-12-26-destroy-span-prefetch.txt); elsewhere a plain
// loop reads better.

#include <cstddef>
#include <cstdint>

namespace canopy::detail {

// How many entries ahead a walk asks: enough to cover a miss to main memory.
inline constexpr std::size_t kPrefetchAhead = 8;

inline constexpr std::size_t kCacheLine = 64;

inline void PrefetchLine(const void* p) noexcept {
    __builtin_prefetch(p);
}

// Every cache line of the `bytes` from `p` on.
inline void PrefetchBytes(const void* p, std::size_t bytes) noexcept {
    const char* first = static_cast<const char*>(p);
    for (std::size_t offset = 0; offset < bytes; offset += kCacheLine) {
        __builtin_prefetch(first + offset);
    }
    __builtin_prefetch(first + bytes - 1);  // the line it ends in, when it starts mid-line
}

// Every cache line from `p` up to `next`, when `next` lies after `p` and at most `most` bytes on;
// false, asking for nothing, otherwise. The pool lays out what is made together in the order it
// is made (object_pool.h), so a scene object's parts (its arrays, components and children) lie
// between it and the object made next after them: asked for so, a whole object comes in one
// stream of lines, which memory serves far faster than the chain of loads that finds each part
// through the one before.
inline bool PrefetchSpan(const void* p, const void* next, std::size_t most) noexcept {
    const auto from = reinterpret_cast<std::uintptr_t>(p);
    const auto to = reinterpret_cast<std::uintptr_t>(next);
    if (to <= from || to - from > most) {
        return false;
    }
    PrefetchBytes(p, to - from);
    return true;
}

// Every cache line of `*p`: an object's fields spread over several lines.
template <class T>
void Prefetch(const T* p) noexcept {
    PrefetchBytes(p, sizeof(T));
}

// Visits entries 0 to count - 1 in order (`visit(i)`), and before each asks for what later entries
// will need: `stages` are the steps of a chain of loads behind one entry (say the object it points
// to, then the arrays that object points to), and stage k is called for the entry
// kPrefetchAhead >> k places ahead. By the time a stage reads what the stage before it asked for,
// that has arrived, so the chain's misses overlap with the walk instead of stalling each entry.
// `count` is read once: a visit must not grow the list.
template <class Visit, class... Stages>
void PipelinedWalk(std::size_t count, Visit&& visit, Stages&&... stages) {
    static_assert(sizeof...(Stages) >= 1 && kPrefetchAhead >> (sizeof...(Stages) - 1) >= 1,
                  "each stage needs a distance of at least one entry");
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t ahead = kPrefetchAhead;
        (
            [&] {
                if (i + ahead < count) {
                    stages(i + ahead);
                }
                ahead /= 2;
            }(),
            ...);
        visit(i);
    }
}

}  // namespace canopy::detail
