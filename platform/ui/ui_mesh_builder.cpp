/*
 * Turns corners into screen pixels as they are added and batches triangles into draw commands.
 * Begin and SetTexture only store state; the first triangle that needs a new command opens it, so
 * an unused texture leaves none.
 */
#include "platform/ui/ui_mesh_builder.h"

namespace canopy {

void UiMeshBuilder::SetTexture(const Texture2D* texture) {
    texture_ = texture;
}

UiDrawCommand& UiMeshBuilder::Current() {
    // Only the last command is compared, which keeps the draw order: textures A, B, A give three
    // commands.
    if (list_.commands.empty() || list_.commands.back().texture != texture_ ||
        list_.commands.back().clip.x != clip_.x || list_.commands.back().clip.y != clip_.y ||
        list_.commands.back().clip.width != clip_.width ||
        list_.commands.back().clip.height != clip_.height) {
        UiDrawCommand command;
        command.texture = texture_;
        command.clip = clip_;
        command.indexOffset = static_cast<std::uint32_t>(list_.indices.size());
        list_.commands.push_back(command);
    }
    return list_.commands.back();
}

std::uint32_t UiMeshBuilder::AddVertex(Vector2 local, Vector2 uv, Color color) {
    const Vector3 p = matrix_.MultiplyPoint3x4({local.x, local.y, 0.0f});
    list_.vertices.push_back({p.x, p.y, uv.x, uv.y, color});
    return static_cast<std::uint32_t>(list_.vertices.size() - 1);
}

void UiMeshBuilder::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // Fetched before the indices are appended, because a new command starts at the list's present
    // size: after 6 indices, its offset is 6.
    UiDrawCommand& command = Current();
    list_.indices.push_back(a);
    list_.indices.push_back(b);
    list_.indices.push_back(c);
    command.indexCount += 3;
}

void UiMeshBuilder::AddQuad(Rect local, Rect uv, Color color) {
    const std::uint32_t a = AddVertex({local.xMin(), local.yMin()}, {uv.xMin(), uv.yMin()}, color);
    const std::uint32_t b = AddVertex({local.xMax(), local.yMin()}, {uv.xMax(), uv.yMin()}, color);
    const std::uint32_t c = AddVertex({local.xMax(), local.yMax()}, {uv.xMax(), uv.yMax()}, color);
    const std::uint32_t d = AddVertex({local.xMin(), local.yMax()}, {uv.xMin(), uv.yMax()}, color);
    // Both triangles share the diagonal from a to c, so four vertices serve six indices.
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

}  // namespace canopy
