#pragma once
// The runner's states; the values are part of the game's contract with its content and analytics.

#include <cstdint>

enum class ECharacterState : std::int32_t {
    Idle = 0,       // level ready, run not started
    Running = 1,    // on the ground
    Flying = 2,     // off the ground
    Suffering = 3,  // holding the umbrella wrongly in a fan-against or rain zone
    Fall = 4,       // knocked down, or the run is lost
    Win = 5,        // crossed the finish line
};
