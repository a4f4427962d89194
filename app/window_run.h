#pragma once
// The windowed game: the options that only a window needs, and the loop that runs the engine in
// an SDL window with the GL renderer, the SDL touch source and sound.

#include <string>

namespace CLI {
class App;
}

namespace canopy {
class Engine;
}

struct WindowOptions {
    std::string size;  // "WxH" in window points; empty for 540x960
    bool fullscreen = false;
    bool noVsync = false;
    std::string screenshot;  // PNG written after the last frame
    bool stats = false;
    bool bench = false;
    bool traceTouches = false;  // one line per touch change on standard output (tests, debugging)
    std::string scene;          // an extra scene file built into scene 0 at each load
};

void AddWindowOptions(CLI::App& cli, WindowOptions& options);

// Runs until the window closes, the game quits or `frames` frames are shown (negative: no limit).
// Returns the process exit status: 1 with a clear message when no window or GL context can be had.
// With `autoplay` ("right" or "wrong") the bot plays `levels` attempts in the window instead.
int RunWindowed(canopy::Engine& engine, const WindowOptions& options, int frames,
                const std::string& autoplay = {}, int levels = 1);
