#pragma once
// A hint to start loading memory that a loop will reach a few steps later. Teardown and activation
// walk thousands of separately made objects whose addresses the hardware cannot guess; asked for
// ahead, their cache misses overlap instead of coming one after another. A hint never faults, so
// a pointer to memory already freed is harmless here.

#include <cstddef>
#include <type_traits>

namespace canopy::detail {

// How many entries ahead the loops ask: enough to cover a miss to main memory.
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

// Every cache line of `*p`: an object's fields spread over several lines.
template <class T>
void Prefetch(const T* p) noexcept {
    PrefetchBytes(p, sizeof(T));
}

// Asks for the object that entry `i + kPrefetchAhead` of `list` points to, if there is one. The
// entries are pointers, owning pointers or handles (whose target is not checked: only asked for).
template <class List>
void PrefetchAhead(const List& list, std::size_t i) noexcept {
    if (i + kPrefetchAhead < list.size()) {
        const auto& entry = list[i + kPrefetchAhead];
        if constexpr (std::is_pointer_v<std::remove_cvref_t<decltype(entry)>>) {
            Prefetch(entry);
        } else if constexpr (requires { entry.GetUnchecked(); }) {
            Prefetch(entry.GetUnchecked());
        } else {
            Prefetch(entry.get());
        }
    }
}

}  // namespace canopy::detail
