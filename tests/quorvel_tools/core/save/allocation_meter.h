#pragma once
// Measures the heap that a piece of code holds at its peak, through operator new (which the test
// runner replaces, allocation_meter.cpp): what a load costs in memory, as a number a test can hold
// against the size of the file.

#include <cstddef>

namespace QuorvelTools::Core::Save::testing {

class AllocationMeter {
public:
    // Starts measuring from what is allocated now.
    AllocationMeter();
    AllocationMeter(const AllocationMeter&) = delete;
    AllocationMeter& operator=(const AllocationMeter&) = delete;

    // The most bytes held through operator new at one time since the start, beyond what was held at
    // the start.
    [[nodiscard]] std::size_t PeakBytes() const;

private:
    std::size_t start_;
};

}  // namespace QuorvelTools::Core::Save::testing
