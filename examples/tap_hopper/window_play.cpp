/*
 * Runs the engine inside a window loop in one of two modes, chosen by whether botStep is set: real
 * time for a player, fixed steps for the bot. Both end with 0, and only a failed Open gives 1.
 */
#include "window_play.h"

#include <cstdio>
#include <memory>

#include "platform/core/clock.h"
#include "platform/render/gl/window_loop.h"

namespace TapHopper {

int PlayInWindow(canopy::Engine& engine, const WindowOptions& options) {
    canopy::gl::WindowLoopOptions settings;
    settings.window.title = "Tap Hopper";
    settings.feedTouches = !options.botStep;  // the bot plays through its own scripted touches
    settings.frames = options.frames;
    settings.screenshot = options.screenshot;
    canopy::gl::WindowLoop loop(engine);
    std::string error;
    if (!loop.Open(settings, error)) {
        std::fprintf(stderr, "no window: %s (the bot plays without one when --window is left out)\n",
                     error.c_str());
        return 1;
    }
    if (!options.botStep) {
        engine.SetClock(std::make_unique<canopy::SystemClock>());
        while (loop.Frame()) {
        }
        return 0;
    }
    // The bot acts before the frame that plays its gesture; once it returns false, no further
    // frame is run.
    while (options.botStep() && loop.Frame(1.0 / 60.0)) {
    }
    return 0;
}

}  // namespace TapHopper
