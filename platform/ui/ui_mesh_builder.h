#pragma once
// UiMeshBuilder: appends an element's triangles to the draw list, turning the element's local
// units into screen pixels and opening a new draw command whenever the texture changes.

#include <cstdint>

#include "platform/math/color.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/rect.h"
#include "platform/math/vector2.h"
#include "platform/ui/ui_draw_list.h"

namespace canopy {

class UiMeshBuilder {
public:
    explicit UiMeshBuilder(UiDrawList& list) : list_(list) {}

    // Where the next element's local units land on screen, and what pixels it may cover.
    void Begin(const Matrix4x4& localToScreen, Rect clip) {
        matrix_ = localToScreen;
        clip_ = clip;
    }
    // Selects the texture of the triangles that follow (nullptr: plain colour).
    void SetTexture(const Texture2D* texture);
    // Adds one vertex; returns its index for AddTriangle.
    std::uint32_t AddVertex(Vector2 local, Vector2 uv, Color color);
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    // Two triangles over an axis-aligned local rectangle, with uv over `uv`.
    void AddQuad(Rect local, Rect uv, Color color);

private:
    UiDrawCommand& Current();

    UiDrawList& list_;
    Matrix4x4 matrix_{};
    Rect clip_;
    const Texture2D* texture_ = nullptr;
};

}  // namespace canopy
