#pragma once
// Fnv1a: the one small hash of the engine and the game, FNV-1a, in its 64-bit and 32-bit forms.
// It names content versions, checks touch recordings, digests a run's frames and gives animator
// parameters their ids; none of them needs more than a stable, well-spread number, and each
// keeps the format it was written with. Mix feeds more bytes into a running hash, so a caller
// can hash a stream piece by piece and get what hashing it whole gives.
//
//   std::uint64_t h = canopy::Fnv1a::kBasis64;
//   h = canopy::Fnv1a::Mix64(h, name);
//   h = canopy::Fnv1a::MixWord64(h, frame);  // its eight bytes, lowest first

#include <cstdint>
#include <string_view>

namespace canopy {

class Fnv1a {
public:
    static constexpr std::uint64_t kBasis64 = 14695981039346656037ull;
    static constexpr std::uint64_t kPrime64 = 1099511628211ull;
    static constexpr std::uint32_t kBasis32 = 2166136261u;
    static constexpr std::uint32_t kPrime32 = 16777619u;

    [[nodiscard]] static constexpr std::uint64_t Mix64(std::uint64_t h, std::string_view bytes) {
        for (const char c : bytes) {
            h ^= static_cast<unsigned char>(c);
            h *= kPrime64;
        }
        return h;
    }
    // The eight bytes of `word`, lowest first, whatever the machine's byte order.
    [[nodiscard]] static constexpr std::uint64_t MixWord64(std::uint64_t h, std::uint64_t word) {
        for (int i = 0; i < 8; ++i) {
            h ^= (word >> (8 * i)) & 0xffu;
            h *= kPrime64;
        }
        return h;
    }
    [[nodiscard]] static constexpr std::uint64_t Hash64(std::string_view bytes) {
        return Mix64(kBasis64, bytes);
    }

    [[nodiscard]] static constexpr std::uint32_t Hash32(std::string_view bytes) {
        std::uint32_t h = kBasis32;
        for (const char c : bytes) {
            h ^= static_cast<unsigned char>(c);
            h *= kPrime32;
        }
        return h;
    }
};

}  // namespace canopy
