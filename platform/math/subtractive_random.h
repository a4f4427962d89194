#pragma once
// SubtractiveRandom: Knuth's subtractive generator, seeded. Content that must come out the same on
// every device and in every build (the seeded level order) draws from it rather than from the
// global generator, whose algorithm is free to change. The exact steps are part of the contract:
// the same seed gives the same values forever, and seeds s and -s give the same values.

#include <array>
#include <cstdint>

namespace canopy {

class SubtractiveRandom {
public:
    // Any seed is valid, -2147483648 included (taken as 2147483647).
    explicit SubtractiveRandom(std::int32_t seed);

    // The next value, 0 <= value < 2147483647.
    [[nodiscard]] std::int32_t Next();

private:
    std::array<std::int32_t, 56> state_{};  // state_[0] is never read
    int p_ = 0;
    int q_ = 21;
};

}  // namespace canopy
