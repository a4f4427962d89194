#include "platform/render/gl/gl_window.h"

#include <SDL.h>
#include "platform/render/gl/gl_api.h"

#include <string>

namespace canopy::gl {
namespace {

// A frame the driver has not finished after a second is not waited for any longer: the game goes on.
constexpr GLuint64 kFrameWaitNs = 1'000'000'000;

}  // namespace

GlWindow::~GlWindow() {
    Close();
}

bool GlWindow::Open(const WindowSettings& settings, std::string& error) {
    // Touches and mouse stay apart: the touch source takes both and must never see one press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display could be opened (") + SDL_GetError() + ")";
        return false;
    }
    videoStarted_ = true;

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;

    struct Attempt {
        int profile, major, minor;
        bool es;
    };
    const Attempt core{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false};
    const Attempt gles{SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true};
    const Attempt attempts[] = {settings.preferEs ? gles : core, settings.preferEs ? core : gles};
    std::string reasons;
    for (const Attempt& a : attempts) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   settings.width, settings.height, flags);
        if (!window_) {
            reasons += std::string(a.es ? " ES 3.0: " : " GL 3.3: ") + SDL_GetError();
            continue;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (context_) {
            es_ = a.es;
            break;
        }
        reasons += std::string(a.es ? " ES 3.0: " : " GL 3.3: ") + SDL_GetError();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (!context_) {
        error = "no OpenGL 3.3 or OpenGL ES 3.0 context could be had:" + reasons;
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // Adaptive vsync where the driver has it, plain vsync otherwise.
    if (settings.vsync) {
        if (SDL_GL_SetSwapInterval(-1) != 0) {
            SDL_GL_SetSwapInterval(1);
        }
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    description_ = std::string(version ? version : "?") + " on " + (renderer ? renderer : "?") + " (" +
                   SDL_GetCurrentVideoDriver() + ")";
    return true;
}

void GlWindow::Close() {
    if (context_) {
        if (lastFrame_) {
            glDeleteSync(static_cast<GLsync>(lastFrame_));
            lastFrame_ = nullptr;
        }
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (videoStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        videoStarted_ = false;
    }
}

void GlWindow::Finish() {
    if (context_) {
        glFinish();
    }
}

void GlWindow::Swap() {
    SDL_GL_SwapWindow(window_);
    if constexpr (!kSwapWaitsForLastFrame) {
        return;
    }
    // One frame in flight at most: wait for the last frame before this one is left to the driver.
    // A driver that rasterises on threads of its own (Mesa's llvmpipe) otherwise lets the game run
    // frames ahead of what it has drawn and queues their scenes: a gigabyte of memory, and a frame
    // rate that counts frames nobody has seen yet.
    if (lastFrame_) {
        glClientWaitSync(static_cast<GLsync>(lastFrame_), GL_SYNC_FLUSH_COMMANDS_BIT, kFrameWaitNs);
        glDeleteSync(static_cast<GLsync>(lastFrame_));
    }
    lastFrame_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

void GlWindow::DrawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

void GlWindow::WindowSize(int& width, int& height) const {
    SDL_GetWindowSize(window_, &width, &height);
}

float GlWindow::Dpi() const {
    float ddpi = 0.0f;
    const int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    if (SDL_GetDisplayDPI(display < 0 ? 0 : display, &ddpi, nullptr, nullptr) != 0) {
        return 0.0f;
    }
    return ddpi;
}

}  // namespace canopy::gl
