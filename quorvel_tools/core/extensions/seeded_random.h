#pragma once

#include <cstdint>

namespace QuorvelTools::Core::Extensions {

/// A small deterministic generator made for one call from a 32-bit seed: the same seed always gives
/// the same sequence, independent of the engine's global generator and of the platform.
class SeededRandom {
public:
    /// The sequence of `seed`; any value, 0 and negatives included, is a valid seed.
    explicit SeededRandom(std::int32_t seed) noexcept : state_(static_cast<std::uint32_t>(seed)) {}

    /// An integer in [0, n); 0 when n <= 0.
    [[nodiscard]] int Next(int n) noexcept {
        if (n <= 0) {
            return 0;
        }
        // Lemire's multiply-and-reject: unbiased without a division in the common case.
        const auto range = static_cast<std::uint32_t>(n);
        std::uint64_t product = std::uint64_t{NextBits()} * range;
        auto low = static_cast<std::uint32_t>(product);
        if (low < range) {
            const std::uint32_t threshold = (0u - range) % range;
            while (low < threshold) {
                product = std::uint64_t{NextBits()} * range;
                low = static_cast<std::uint32_t>(product);
            }
        }
        return static_cast<int>(product >> 32);
    }

    /// 32 uniformly distributed bits (splitmix32: every seed, 0 included, gives a full sequence).
    [[nodiscard]] std::uint32_t NextBits() noexcept {
        std::uint32_t z = (state_ += 0x9E3779B9u);
        z = (z ^ (z >> 16)) * 0x21F0AAADu;
        z = (z ^ (z >> 15)) * 0x735A2D97u;
        return z ^ (z >> 15);
    }

private:
    std::uint32_t state_;
};

}  // namespace QuorvelTools::Core::Extensions
