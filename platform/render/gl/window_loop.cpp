/*
 * Runs an engine's frames in a window until it is closed or a set number of frames has been shown.
 * Open brings up the window first, because the renderer needs its GL context, and sizes the screen
 * before the first frame. Frame then handles events, steps the engine and swaps. The destructor, a
 * repeated Open and the end of the loop go through Close, which shuts the renderer down before the
 * window.
 */
#include "platform/render/gl/window_loop.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/input/sdl_touch_source.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/png_file.h"

namespace canopy::gl {

WindowLoop::~WindowLoop() {
    Close();
}

bool WindowLoop::Open(const WindowLoopOptions& options, std::string& error) {
    Close();
    options_ = options;
    if (!window_.Open(options.window, error)) {
        return false;
    }
    renderer_ = &engine_.Module<GlRenderer>();
    if (!renderer_->Init(window_.isEs(), error)) {
        // open_ is still false here, so Close would do nothing and the window has to be closed
        // directly.
        window_.Close();
        renderer_ = nullptr;
        return false;
    }
    touches_ = options.feedTouches ? &Input::UseTouchSource<SdlTouchSource>() : nullptr;
    open_ = true;
    shown_ = 0;
    FitScreen();
    return true;
}

void WindowLoop::FitScreen() {
    int dw = 1;
    int dh = 1;
    int ww = 1;
    int wh = 1;
    window_.DrawableSize(dw, dh);
    window_.WindowSize(ww, wh);
    Screen::SetSize(dw, dh);
    Screen::SetDpi(window_.Dpi());
    renderer_->SetViewport(dw, dh);
    if (touches_) {
        // A window 540 points wide with a 1080-pixel drawable gives a scale of 2; std::max
        // prevents a division by zero.
        touches_->SetPixelScale(static_cast<float>(dw) / static_cast<float>(std::max(1, ww)),
                                static_cast<float>(dh) / static_cast<float>(std::max(1, wh)));
    }
}

bool WindowLoop::Frame(double seconds) {
    if (!open_) {
        return false;
    }
    SDL_Event e;
    bool closed = false;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            closed = true;
        } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            FitScreen();
        }
        if (touches_) {
            touches_->HandleEvent(e, Input::tracker(), SDL_GetNumTouchDevices());
        }
    }
    if (closed) {
        Close();
        return false;
    }
    if (seconds > 0.0) {
        engine_.Frame(seconds);
    } else {
        engine_.Frame();
    }
    ++shown_;
    // With frames at 3, the third call still draws and swaps, then closes and returns false; at 0
    // the count never ends the loop.
    const bool last = options_.frames > 0 && shown_ >= options_.frames;
    // The picture is read before Swap, since a back buffer's contents are undefined afterwards.
    if (last && !options_.screenshot.empty()) {
        std::vector<std::uint8_t> pixels;
        int w = 0;
        int h = 0;
        std::string error;
        if (!renderer_->ReadPixels(pixels, w, h) ||
            !PngFile::Write(options_.screenshot, w, h, pixels, error)) {
            Log::Error("Screenshot {} not written: {}", options_.screenshot,
                       error.empty() ? "no pixels" : error);
        }
    }
    window_.Swap();
    if (last) {
        Close();
    }
    return !last;
}

void WindowLoop::Close() {
    if (!open_) {
        return;
    }
    open_ = false;
    // GL objects go while their context still exists.
    if (renderer_) {
        renderer_->Shutdown();
    }
    window_.Close();
}

}  // namespace canopy::gl
