#pragma once
// GlUiPass: draws the UI draw list over the scene: straight-alpha blending, no depth, one draw per
// command with its texture and its clip rectangle as the scissor box. The list's buffers are
// uploaded again only when its version changes.

#include <cstdint>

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
    // `program` is the colour program with its matrix and texture uniforms.
    void Draw(const UiDrawList& list, int width, int height, unsigned program, int matrixUniform,
              int textureUniform, GlRenderer& renderer, int& drawCalls);

private:
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    const UiDrawList* uploadedList_ = nullptr;
    std::uint64_t uploadedVersion_ = 0;
    std::size_t vertexCapacity_ = 0, indexCapacity_ = 0;
};

}  // namespace canopy::gl
