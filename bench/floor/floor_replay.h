#pragma once
// FloorReplay: draws a captured frame's draw list (DrawCapture) with one trivial shader: position
// times the captured matrix, the captured colour, the same buffers, draw calls and fixed-function
// state (depth, culling, blending). It is the floor the game's renderer is measured against: the
// cost of those triangles on this driver with no shading, lighting, textures or game around them.

#include <string>
#include <vector>

#include "platform/render/gl/draw_capture.h"
#include "platform/render/gl/gl_program.h"

namespace canopy::gl {

class FloorReplay {
public:
    FloorReplay() = default;
    ~FloorReplay();
    FloorReplay(const FloorReplay&) = delete;
    FloorReplay& operator=(const FloorReplay&) = delete;

    // Builds the shader and uploads every buffer; the context must be current.
    bool Init(const DrawCapture& capture, bool es, std::string& error);
    void DrawFrame(int width, int height);
    void Release();

private:
    struct Buffer {
        unsigned vao = 0, vbo = 0, ibo = 0;
        bool indexed = false;
    };
    const DrawCapture* capture_ = nullptr;
    GlProgram program_;
    int matrix_ = -1;
    int color_ = -1;
    std::vector<Buffer> buffers_;
};

}  // namespace canopy::gl
