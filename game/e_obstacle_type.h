#pragma once

#include <cstdint>

enum class EObstacleType : std::int32_t {
    FlyingFans = 0,  // fans blowing upward: the runner hovers
    FacingFans = 1,  // fans blowing against the runner: keep the umbrella closed
    Clouds = 2,      // rain: keep the umbrella open
};
