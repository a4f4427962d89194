/*
 * Copies a UI draw list into one vertex and one index buffer, then issues one scissored, blended
 * draw for each command that can change a pixel. Init must have run with the GL context current
 * before anything is drawn. A list whose non-zero version is unchanged since its upload is drawn
 * from the buffers as they are, with the per-command flags FindShown worked out at that upload.
 * After Release, Init can build everything again.
 */
#include "platform/render/gl/gl_ui_pass.h"

#include "platform/render/gl/gl_api.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/math/matrix4x4.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/ui/ui_draw_list.h"

namespace canopy::gl {

// The deletes in Release need the GL context, so it must still be current here unless Release
// already ran.
GlUiPass::~GlUiPass() {
    Release();
}

void GlUiPass::Release() {
    if (vao_) {
        glDeleteVertexArrays(1, &vao_);
        glDeleteBuffers(1, &vbo_);
        glDeleteBuffers(1, &ibo_);
        vao_ = vbo_ = ibo_ = 0;
    }
    // A null list makes the next Draw upload whatever the version says, and zero capacities make
    // it allocate storage for the new buffers.
    uploadedList_ = nullptr;
    shown_.clear();
    vertexCapacity_ = indexCapacity_ = 0;
}

namespace {

struct Scissor {
    int x0, y0, x1, y1;
    [[nodiscard]] bool empty() const { return x1 <= x0 || y1 <= y0; }
};

Scissor ScissorOf(const Rect& clip) {
    return {static_cast<int>(std::floor(clip.xMin())), static_cast<int>(std::floor(clip.yMin())),
            static_cast<int>(std::ceil(clip.xMax())), static_cast<int>(std::ceil(clip.yMax()))};
}

}  // namespace

void GlUiPass::FindShown(const UiDrawList& list) {
    shown_.assign(list.commands.size(), 0);
    const auto indexTotal = static_cast<std::uint32_t>(list.indices.size());
    for (std::size_t i = 0; i < list.commands.size(); ++i) {
        const UiDrawCommand& cmd = list.commands[i];
        // The offset test also keeps indexTotal - cmd.indexOffset from wrapping, both below and in
        // Draw.
        if (cmd.indexCount == 0 || cmd.indexOffset >= indexTotal || ScissorOf(cmd.clip).empty()) {
            continue;  // an empty clip shows nothing
        }
        // Trims a range that runs off the end: with 100 indices, offset 90 and count 30 it stops
        // at 100.
        const std::uint32_t end = cmd.indexOffset + std::min(cmd.indexCount, indexTotal - cmd.indexOffset);
        for (std::uint32_t k = cmd.indexOffset; k < end; ++k) {
            const std::uint32_t v = list.indices[k];
            // One visible vertex is enough, as its alpha is interpolated across the triangle; an
            // index past the vertices is passed over, not read.
            if (v < list.vertices.size() && list.vertices[v].color.a > 0.0f) {
                shown_[i] = 1;
                break;
            }
        }
    }
}

void GlUiPass::Init() {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    // UiVertex: x, y, u, v, then the colour as four floats. The z of the colour program's position
    // is left at its default 0.
    constexpr GLsizei stride = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);
}

void GlUiPass::Draw(const UiDrawList& list, int width, int height, unsigned program, int matrixUniform,
                    int textureUniform, GlRenderer& renderer, int& drawCalls, long long& triangles) {
    if (list.commands.empty() || list.vertices.empty() || list.indices.empty()) {
        return;
    }
    glBindVertexArray(vao_);
    // Version 0 never counts as uploaded, so such a list is sent on each Draw; the address test
    // catches another list with an equal version.
    if (uploadedList_ != &list || uploadedVersion_ != list.version || list.version == 0) {
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        const std::size_t vbytes = list.vertices.size() * sizeof(UiVertex);
        const std::size_t ibytes = list.indices.size() * sizeof(std::uint32_t);
        // Grow only; a smaller list reuses the storage.
        if (vbytes > vertexCapacity_) {
            vertexCapacity_ = vbytes * 2;
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCapacity_), nullptr, GL_DYNAMIC_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), list.vertices.data());
        if (ibytes > indexCapacity_) {
            // Doubling leaves room to grow: 600 indices need 2400 bytes and reserve 4800, so up to
            // 1200 fit without a new allocation.
            indexCapacity_ = ibytes * 2;
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCapacity_), nullptr,
                         GL_DYNAMIC_DRAW);
        }
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), list.indices.data());
        uploadedList_ = &list;
        uploadedVersion_ = list.version;
        FindShown(list);
    }

    glUseProgram(program);
    const Matrix4x4 pixels =
        Matrix4x4::Ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
    glUniformMatrix4fv(matrixUniform, 1, GL_FALSE, pixels.m.data());
    glUniform1i(textureUniform, 0);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Straight alpha for colour; the destination alpha keeps the frame opaque for screenshots.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glEnable(GL_SCISSOR_TEST);
    glActiveTexture(GL_TEXTURE0);
    const auto indexTotal = static_cast<std::uint32_t>(list.indices.size());
    for (std::size_t i = 0; i < list.commands.size(); ++i) {
        const UiDrawCommand& cmd = list.commands[i];
        if (!Shown(i)) {
            continue;
        }
        const std::uint32_t count = std::min(cmd.indexCount, indexTotal - cmd.indexOffset);
        const Scissor box = ScissorOf(cmd.clip);
        // glScissor measures from the bottom left and the clip is passed unflipped, so clip y
        // counts upwards in pixels.
        glScissor(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
        glBindTexture(GL_TEXTURE_2D, renderer.TextureFor(cmd.texture));
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
            reinterpret_cast<void*>(static_cast<std::uintptr_t>(cmd.indexOffset) * sizeof(std::uint32_t)));
        ++drawCalls;
        triangles += count / 3;
    }
    // A scissor box or a closed depth mask left behind would also restrict the next glClear.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

}  // namespace canopy::gl
