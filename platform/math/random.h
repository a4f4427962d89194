#pragma once
// The engine's global random generator (xorshift128), seedable for repeatable runs.

#include <cstdint>

#include "platform/math/quaternion.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace canopy::Random {

// Reseeds the global generator; the same seed gives the same sequence of draws.
void InitState(std::int32_t seed);
// Integer in [min, max); min when max <= min.
int Range(int min, int max);
// Float in [min, max], both ends included.
float Range(float min, float max);
// Float in [0, 1].
float value();
Vector2 insideUnitCircle();
Vector3 insideUnitSphere();
Vector3 onUnitSphere();
Quaternion rotation();

// The generator's state, for saving and restoring a sequence.
struct State {
    std::uint32_t s0, s1, s2, s3;
};
State state();
void SetState(State s);

}  // namespace canopy::Random
