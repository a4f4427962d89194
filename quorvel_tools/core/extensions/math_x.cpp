/*
 * Provides integer division, greatest common divisor and range mapping, with the integer steps in
 * 64 bits so that negating the lowest int cannot overflow.
 */
#include "quorvel_tools/core/extensions/math_x.h"

#include <algorithm>
#include <cstdint>

#include "platform/math/mathf.h"

namespace QuorvelTools::Core::Extensions {

int MathX::EuclidianDivision(int p, int d, int& r) {
    if (d == 0) {
        r = p;
        return 0;
    }
    // In 64 bits so that INT_MIN / -1 does not trap; the quotient then wraps back into an int.
    const std::int64_t q = std::int64_t{p} / d;
    r = static_cast<int>(std::int64_t{p} - q * d);
    return static_cast<int>(static_cast<std::uint32_t>(q));
}

int MathX::PGCD(int A, int B) {
    std::int64_t a = A < 0 ? -std::int64_t{A} : A;
    std::int64_t b = B < 0 ? -std::int64_t{B} : B;
    if (a == 0 || b == 0) {
        return static_cast<int>(static_cast<std::uint32_t>(a + b));
    }
    do {
        const std::int64_t larger = std::max(a, b);
        a = std::min(a, b);
        // Here a is nonzero, so the remainder is defined, and it shrinks each round: 12 and 18
        // give (12, 6), then (6, 0), and 6 is returned.
        b = larger % a;
    } while (b != 0);
    return static_cast<int>(static_cast<std::uint32_t>(a));
}

float MathX::Remap(float value, float iMin, float iMax, float fMin, float fMax) {
    const float t = canopy::Mathf::InverseLerp(iMin, iMax, value);
    // An fMax below fMin also works: 20 to 10 at t = 0.25 gives 17.5.
    return fMin + (fMax - fMin) * t;
}

}  // namespace QuorvelTools::Core::Extensions
