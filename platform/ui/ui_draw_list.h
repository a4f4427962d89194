#pragma once
// UiDrawList: what the UI hands the renderer each frame, as plain data. Triangles in screen pixels
// (origin at the bottom-left), grouped into commands that share a texture and a clip rectangle,
// in the order they must be drawn (back to front). Colours are straight (not premultiplied) alpha
// with every group alpha above the element already multiplied in.
//
// Triangles rather than quads, because radial fills and text both need more than one rectangle per
// element. The lists keep their capacity between frames, so rebuilding an unchanged UI allocates
// nothing once it has been built once.

#include <cstdint>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/rect.h"

namespace canopy {

class Texture2D;

struct UiVertex {
    float x = 0.0f;  // screen pixels
    float y = 0.0f;
    float u = 0.0f;  // texture coordinates, 0..1, v up
    float v = 0.0f;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
};

struct UiDrawCommand {
    // nullptr draws the vertex colours alone (a plain white texture).
    const Texture2D* texture = nullptr;
    // Pixels outside are not drawn; screen pixels, origin bottom-left.
    Rect clip;
    // The command's triangles: indices [indexOffset, indexOffset + indexCount) of the list.
    std::uint32_t indexOffset = 0;
    std::uint32_t indexCount = 0;
};

struct UiDrawList {
    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<UiDrawCommand> commands;
    // Bumped each time the contents change, so a renderer can skip re-uploading an unchanged list.
    std::uint64_t version = 0;

    // Empties the list and keeps the capacity.
    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
};

}  // namespace canopy
