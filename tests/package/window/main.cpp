// Links the window's part of the engine: the renderer and the SDL touch source are made (no
// window is opened, so it runs on a machine without a display).
#include <cstdio>

#include "platform/core/engine.h"
#include "platform/input/sdl_touch_source.h"
#include "platform/render/gl/gl_renderer.h"

int main() {
    canopy::Engine engine({.persistentDataPath = "window-data"});
    canopy::SdlTouchSource source;
    canopy::gl::GlRenderer renderer;
    engine.Frame(1.0 / 60.0);
    std::printf("window consumer linked the renderer and the SDL touch source\n");
    return 0;
}
