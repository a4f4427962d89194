#pragma once
// WindowLoop: a game's frames shown in a window, for a game on the engine that wants one without
// SDL of its own: the window and its GL context, the renderer, the window's touches (SDL fingers,
// the mouse standing in for one when there is no touch screen) fed to the engine, the screen kept
// at the drawable's size, and a closed window ending the loop.
//
//   canopy::gl::WindowLoop loop(engine);
//   if (!loop.Open({}, error)) { ... }          // no display, no GL context: `error` says why
//   engine.SetClock(std::make_unique<canopy::SystemClock>());
//   while (loop.Frame()) {}                       // or loop.Frame(1.0 / 60) for a fixed step
//
// The app's own window (app/window_run.cpp) adds its screenshots, statistics and sound to the same
// pieces.

#include <memory>
#include <string>

#include "platform/render/gl/gl_window.h"

namespace canopy {
class Engine;
class SdlTouchSource;
}  // namespace canopy

namespace canopy::gl {

class GlRenderer;

struct WindowLoopOptions {
    WindowSettings window;
    // The window's touches drive the engine's input; off when a bot feeds it (a scripted source).
    bool feedTouches = true;
    // Frame stops the loop after this many frames (0: only a closed window does), writing the
    // last one to `screenshot` as PNG when a path is given.
    int frames = 0;
    std::string screenshot;
};

class WindowLoop {
public:
    explicit WindowLoop(Engine& engine) : engine_(engine) {}
    ~WindowLoop();
    WindowLoop(const WindowLoop&) = delete;
    WindowLoop& operator=(const WindowLoop&) = delete;

    // Opens the window and readies the renderer; false with `error` when either cannot be had.
    bool Open(const WindowLoopOptions& options, std::string& error);
    // One frame: the window's events, the engine's frame (of `seconds`, or of what the engine's clock
    // says when 0: set a SystemClock for real time), then the picture shown. False once the loop is over
    // (window closed, frame count reached, or never opened); a screenshot that cannot be written is logged.
    bool Frame(double seconds = 0.0);
    void Close();

    [[nodiscard]] bool isOpen() const { return open_; }
    [[nodiscard]] int shown() const { return shown_; }

private:
    void FitScreen();

    Engine& engine_;
    WindowLoopOptions options_;
    GlWindow window_;
    GlRenderer* renderer_ = nullptr;
    SdlTouchSource* touches_ = nullptr;
    bool open_ = false;
    int shown_ = 0;
};

}  // namespace canopy::gl
