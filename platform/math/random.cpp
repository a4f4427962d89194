/*
 * Keeps one process-wide xorshift state and derives every kind of random value from Next(). The
 * shapes and rotations combine several draws through value() and Range, so changing how many draws
 * a function makes, or their order, shifts all later results for a given seed. InitState and
 * SetState replace the state that the next draw starts from.
 */
#include "platform/math/random.h"

#include <chrono>
#include <cmath>

#include "platform/math/mathf.h"

namespace canopy::Random {
namespace {

State Seeded(std::uint32_t seed) {
    // Spread the seed over four words with the usual Mersenne-Twister initialiser constant.
    State s{};
    s.s0 = seed;
    // Seed 0 gives s1 = 1, so the state is never all zero, from which Next() could produce only
    // zeros.
    s.s1 = s.s0 * 1812433253u + 1u;
    s.s2 = s.s1 * 1812433253u + 1u;
    s.s3 = s.s2 * 1812433253u + 1u;
    return s;
}

// Seeded from the clock on first use, so runs differ until InitState or SetState is called.
State& Global() {
    static State s =
        Seeded(static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return s;
}

std::uint32_t Next() {
    State& s = Global();
    std::uint32_t t = s.s0 ^ (s.s0 << 11);
    s.s0 = s.s1;
    s.s1 = s.s2;
    s.s2 = s.s3;
    s.s3 = s.s3 ^ (s.s3 >> 19) ^ (t ^ (t >> 8));
    return s.s3;
}

}  // namespace

void InitState(std::int32_t seed) {
    Global() = Seeded(static_cast<std::uint32_t>(seed));
}

int Range(int min, int max) {
    if (max <= min) {
        return min;
    }
    // Widened to 64 bits because max - min can exceed an int, as with the full int range.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // For Range(3, 7) the span is 4, so a draw of 10 gives 3 + 2 = 5.
    return static_cast<int>(min + static_cast<std::int64_t>(Next() % span));
}

float value() {
    // 23 bits over 2^23 - 1, so that both 0 and 1 are reachable.
    return static_cast<float>(Next() & 0x7FFFFFu) / static_cast<float>(0x7FFFFFu);
}

float Range(float min, float max) {
    return Mathf::LerpUnclamped(min, max, value());
}

Vector2 insideUnitCircle() {
    const float angle = Range(0.0f, 2.0f * Mathf::PI);
    // Area grows with the square of the radius; without the root, points would crowd the centre.
    const float radius = std::sqrt(value());
    return {std::cos(angle) * radius, std::sin(angle) * radius};
}

Vector3 onUnitSphere() {
    // Slices of equal height on a sphere have equal area, so a uniform z spreads points evenly.
    const float z = Range(-1.0f, 1.0f);
    const float angle = Range(0.0f, 2.0f * Mathf::PI);
    const float r = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
    return {r * std::cos(angle), r * std::sin(angle), z};
}

Vector3 insideUnitSphere() {
    return onUnitSphere() * std::cbrt(value());
}

Quaternion rotation() {
    // Uniform over rotations (Shoemake's method).
    const float u1 = value(), u2 = Range(0.0f, 2.0f * Mathf::PI), u3 = Range(0.0f, 2.0f * Mathf::PI);
    const float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    return Quaternion::Normalize({a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)});
}

State state() {
    return Global();
}
void SetState(State s) {
    Global() = s;
}

}  // namespace canopy::Random
