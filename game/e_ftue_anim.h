#pragma once
// The swipe hint of a tutorial step.

#include <cstdint>

enum class EFtueAnim : std::int32_t {
    None = 0,
    SwipeDown = 1,
    SwipeUp = 2,
};
