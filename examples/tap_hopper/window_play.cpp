#include "window_play.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/core/clock.h"
#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/input/sdl_touch_source.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/gl/gl_window.h"
#include "platform/render/png_file.h"

namespace TapHopper {

int PlayInWindow(canopy::Engine& engine, const WindowOptions& options) {
    canopy::gl::GlWindow window;
    canopy::gl::WindowSettings settings;
    settings.title = "Tap Hopper";
    std::string error;
    if (!window.Open(settings, error)) {
        std::fprintf(stderr, "no window: %s (the bot plays without one when --window is left out)\n",
                     error.c_str());
        return 1;
    }
    auto& renderer = engine.Module<canopy::gl::GlRenderer>();
    if (!renderer.Init(window.isEs(), error)) {
        std::fprintf(stderr, "the graphics driver refused the shaders: %s\n", error.c_str());
        return 1;
    }
    canopy::SdlTouchSource* touches = nullptr;
    if (!options.botStep) {
        touches = &canopy::Input::UseTouchSource<canopy::SdlTouchSource>();
        engine.SetClock(std::make_unique<canopy::SystemClock>());
    }
    auto fitScreen = [&] {
        int dw = 1, dh = 1, ww = 1, wh = 1;
        window.DrawableSize(dw, dh);
        window.WindowSize(ww, wh);
        canopy::Screen::SetSize(dw, dh);
        renderer.SetViewport(dw, dh);
        if (touches) {
            touches->SetPixelScale(static_cast<float>(dw) / static_cast<float>(std::max(1, ww)),
                                   static_cast<float>(dh) / static_cast<float>(std::max(1, wh)));
        }
    };
    fitScreen();
    bool open = true;
    for (int frame = 1; open; ++frame) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) {
                open = false;
            } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                fitScreen();
            }
            if (touches) {
                touches->HandleEvent(e, canopy::Input::tracker(), SDL_GetNumTouchDevices());
            }
        }
        if (options.botStep) {
            open = options.botStep() && open;
            engine.Frame(1.0 / 60.0);
        } else {
            engine.Frame();
        }
        if (frame == options.frames) {
            std::vector<std::uint8_t> pixels;
            int w = 0, h = 0;
            if (!options.screenshot.empty() &&
                (!renderer.ReadPixels(pixels, w, h) ||
                 !canopy::PngFile::Write(options.screenshot, w, h, pixels, error))) {
                std::fprintf(stderr, "no screenshot: %s\n", error.c_str());
            }
            open = false;
        }
        window.Swap();
    }
    renderer.Shutdown();
    return 0;
}

}  // namespace TapHopper
