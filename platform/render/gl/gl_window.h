#pragma once
// GlWindow: the SDL window and its OpenGL context. Asks for OpenGL 3.3 core first and falls back
// to OpenGL ES 3.0 (what phones and some drivers give); the shaders pick their version line from
// `isEs()`. High-DPI aware: the drawable may have more pixels than the window has points.
//
// This file and its .cpp are the only place SDL's video and GL set-up appear.

#include <string>

struct SDL_Window;

namespace canopy::gl {

struct WindowSettings {
    int width = 540;  // window points, portrait by default
    int height = 960;
    bool fullscreen = false;
    bool vsync = true;
    bool hidden = false;    // benchmarks and screenshots need no visible window
    bool preferEs = false;  // try OpenGL ES 3.0 before desktop GL (tests of the ES path)
    std::string title = "Canopy";
};

class GlWindow {
public:
    GlWindow() = default;
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    // Initialises SDL's video, opens the window and makes its context current. On failure returns
    // false with `error` saying why (no display, no GL 3.3 / ES 3.0 context) and leaves nothing open.
    bool Open(const WindowSettings& settings, std::string& error);
    void Close();

    void Swap();
    // Waits until the driver has drawn every frame handed to it: a timed stretch of frames ends
    // with its last one on the screen, none left to run into what is timed next.
    void Finish();
    // Drawable size in pixels, and the window's size in points (for mouse coordinates).
    void DrawableSize(int& width, int& height) const;
    void WindowSize(int& width, int& height) const;
    [[nodiscard]] float Dpi() const;

    [[nodiscard]] bool isOpen() const { return window_ != nullptr; }
    [[nodiscard]] bool isEs() const { return es_; }
    [[nodiscard]] const std::string& description() const { return description_; }
    [[nodiscard]] SDL_Window* sdlWindow() const { return window_; }

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    void* lastFrame_ = nullptr;  // the fence (GLsync) after the last frame handed to the driver
    bool es_ = false;
    bool videoStarted_ = false;
    std::string description_;
};

}  // namespace canopy::gl
