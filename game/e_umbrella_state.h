/*
 * Three steps of umbrella opening, numbered upward from fully closed.
 */
#pragma once

#include <cstdint>

enum class EUmbrellaState : std::int32_t {
    Closed = 0,
    MidOpened = 1,
    Opened = 2,
};
