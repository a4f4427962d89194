#pragma once
// Tap Hopper in a window: the player's finger (or the mouse), or the bot on its fixed step.

#include <functional>
#include <string>

#include "platform/core/engine.h"

namespace TapHopper {

struct WindowOptions {
    // Null: the player plays with the window's touches and the system clock. Otherwise called
    // before each frame of 1/60 s, the bot's turn; it returns false when the run is over.
    std::function<bool()> botStep;
    // After this many frames (0: none) the last one is written there as PNG and the window closes.
    int frames = 0;
    std::string screenshot;
};

// Opens the window over the built scene and runs until it is closed; 1 (saying why) when no
// window or GL context can be had.
int PlayInWindow(canopy::Engine& engine, const WindowOptions& options);

}  // namespace TapHopper
