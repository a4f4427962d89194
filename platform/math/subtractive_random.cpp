/*
 * Expands a seed into a table of 55 numbers, then makes each new value by subtracting one entry
 * from another and storing the result back in the table.
 */
#include "platform/math/subtractive_random.h"

namespace canopy {
namespace {

constexpr std::int32_t kModulus = 2147483647;
constexpr std::int32_t kSeedBase = 161803398;

// The algorithm's arithmetic wraps on 32 bits (a large seed makes K - a negative, and later
// subtractions overflow); signed overflow is undefined in C++, so it goes through unsigned.
constexpr std::int32_t Sub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
constexpr std::int32_t Add(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace

SubtractiveRandom::SubtractiveRandom(std::int32_t seed) {
    // Negating INT32_MIN would overflow, so it is mapped by hand.
    const std::int32_t a = seed == INT32_MIN ? INT32_MAX : (seed < 0 ? -seed : seed);
    std::int32_t mj = Sub(kSeedBase, a);
    state_[55] = mj;
    std::int32_t mk = 1;
    for (int i = 1; i < 55; ++i) {
        // 21 and 55 share no factor, so i = 1 to 54 reaches each slot from 1 to 54 once.
        const int ii = (21 * i) % 55;
        state_[ii] = mk;
        mk = Sub(mj, mk);
        if (mk < 0) {
            mk = Add(mk, kModulus);
        }
        mj = state_[ii];
    }
    for (int k = 0; k < 4; ++k) {
        for (int i = 1; i < 56; ++i) {
            // The second index stays within 1 to 55: i = 1 reads slot 32 and i = 25 reads slot 1.
            state_[i] = Sub(state_[i], state_[1 + (i + 30) % 55]);
            if (state_[i] < 0) {
                state_[i] = Add(state_[i], kModulus);
            }
        }
    }
    p_ = 0;
    // Next() advances before reading, so the first draw uses slots 1 and 22.
    q_ = 21;
}

std::int32_t SubtractiveRandom::Next() {
    if (++p_ >= 56) {
        p_ = 1;
    }
    if (++q_ >= 56) {
        q_ = 1;
    }
    std::int32_t r = Sub(state_[p_], state_[q_]);
    if (r == kModulus) {
        r = kModulus - 1;
    }
    if (r < 0) {
        r = Add(r, kModulus);
    }
    state_[p_] = r;
    return r;
}

}  // namespace canopy
