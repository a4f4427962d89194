#pragma once
// Counts heap allocations made through operator new, for the allocs_per_frame counters.

#include <cstdint>

namespace canopy::bench {

[[nodiscard]] std::uint64_t AllocationCount();

}  // namespace canopy::bench
