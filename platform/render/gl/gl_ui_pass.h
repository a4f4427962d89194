#pragma once
// GlUiPass: draws the UI draw list over the scene: straight-alpha blending, no depth, one draw per
// command with its texture and its clip rectangle as the scissor box. The list's buffers are
// uploaded again only when its version changes. A command whose every vertex is fully transparent
// (an invisible panel that only catches touches) changes no pixel and is not drawn: full-screen,
// it would cost a blended pass over every pixel.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace canopy {
struct UiDrawList;
}

namespace canopy::gl {

class GlRenderer;

class GlUiPass {
public:
    GlUiPass() = default;
    ~GlUiPass();
    GlUiPass(const GlUiPass&) = delete;
    GlUiPass& operator=(const GlUiPass&) = delete;

    void Init();
    void Release();
    // `program` is the colour program with its matrix and texture uniforms. The draws and triangles
    // it made are added to `drawCalls` and `triangles`.
    void Draw(const UiDrawList& list, int width, int height, unsigned program, int matrixUniform,
              int textureUniform, GlRenderer& renderer, int& drawCalls, long long& triangles);
    // Whether command `index` of the list last drawn was drawn: it has triangles, a clip that is
    // not empty, and a vertex that is not fully transparent.
    [[nodiscard]] bool Shown(std::size_t index) const { return index < shown_.size() && shown_[index] != 0; }

private:
    void FindShown(const UiDrawList& list);

    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    const UiDrawList* uploadedList_ = nullptr;
    std::uint64_t uploadedVersion_ = 0;
    std::size_t vertexCapacity_ = 0, indexCapacity_ = 0;
    std::vector<std::uint8_t> shown_;  // per command of the uploaded list
};

}  // namespace canopy::gl
