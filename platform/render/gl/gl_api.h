#pragma once
// The OpenGL API the backend calls. On the desktop, libepoxy resolves OpenGL 3.3 core or ES 3.0
// at run time, whichever context the driver gives; in the browser the context is WebGL 2, which
// is ES 3.0 through emscripten's own headers and library, with no loader between.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace canopy::gl {

// Whether a swap waits for the frame before it (one frame in flight). The browser paces frames
// itself, one per animation frame, and WebGL refuses a wait that blocks (its longest is 0 ns).
#ifdef __EMSCRIPTEN__
inline constexpr bool kSwapWaitsForLastFrame = false;
#else
inline constexpr bool kSwapWaitsForLastFrame = true;
#endif

// Whether the context can hand out the binaries of linked programs (OpenGL 4.1 or its extension,
// ES 3.0), for the shader cache. WebGL never does.
inline bool ContextOffersProgramBinaries() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return epoxy_is_desktop_gl()
               ? epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_get_program_binary")
               : epoxy_gl_version() >= 30;
#endif
}

}  // namespace canopy::gl
