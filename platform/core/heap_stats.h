#pragma once
// HeapInUseBytes: the bytes the C library's allocator has handed out and not had back (memory
// reports of soak runs).

#include <cstddef>

namespace canopy {

[[nodiscard]] std::size_t HeapInUseBytes() noexcept;

}  // namespace canopy
