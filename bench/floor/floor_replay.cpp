/*
 * Uploads the vertex and index data of a captured frame once, then redraws its draw list as often
 * as asked. Init fills buffers_ in the capture's order, so a draw's buffer number indexes it
 * directly. DrawFrame reads the draws through a pointer to the caller's capture, which must
 * therefore outlive its use here. Creating, drawing and releasing all make GL calls, so they need
 * the context current.
 */
#include "bench/floor/floor_replay.h"

#include <epoxy/gl.h>

#include <cstdint>

namespace canopy::gl {
namespace {

constexpr const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uMatrix;
void main() {
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

constexpr const char* kFragment = R"(
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    fragColor = uColor;
}
)";

void SetEnabled(GLenum cap, bool on) {
    if (on) {
        glEnable(cap);
    } else {
        glDisable(cap);
    }
}

}  // namespace

FloorReplay::~FloorReplay() {
    Release();
}

// Can be repeated: the buffer list is emptied, so a second call deletes no buffer twice. main
// calls it before closing the window, and the destructor calls it again later.
void FloorReplay::Release() {
    for (Buffer& b : buffers_) {
        glDeleteVertexArrays(1, &b.vao);
        glDeleteBuffers(1, &b.vbo);
        if (b.ibo) {
            glDeleteBuffers(1, &b.ibo);
        }
    }
    buffers_.clear();
    program_.Release();
    capture_ = nullptr;
}

bool FloorReplay::Init(const DrawCapture& capture, bool es, std::string& error) {
    // Lets one object take capture after capture. If the shader then fails to build, capture_
    // stays null and DrawFrame only clears the screen.
    Release();
    if (!program_.Build(es, kVertex, kFragment, error)) {
        return false;
    }
    matrix_ = program_.Uniform("uMatrix");
    color_ = program_.Uniform("uColor");
    capture_ = &capture;
    buffers_.resize(capture.buffers.size());
    for (std::size_t i = 0; i < capture.buffers.size(); ++i) {
        const DrawCapture::Buffer& from = capture.buffers[i];
        Buffer& b = buffers_[i];
        glGenVertexArrays(1, &b.vao);
        glGenBuffers(1, &b.vbo);
        // The vertex array records the attribute layout, its source buffer and the index buffer
        // binding, so it must be bound before they are set. DrawFrame then needs to bind only the
        // vertex array.
        glBindVertexArray(b.vao);
        glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(from.vertices.size() * sizeof(float)),
                     from.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        // The capture's stride counts floats while GL wants bytes: a stride of 8 becomes 32. With
        // two position components, GL supplies 0 for z.
        glVertexAttribPointer(0, from.positionComponents, GL_FLOAT, GL_FALSE,
                              static_cast<GLsizei>(from.stride * static_cast<int>(sizeof(float))), nullptr);
        b.indexed = !from.indices.empty();
        if (b.indexed) {
            glGenBuffers(1, &b.ibo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(from.indices.size() * sizeof(std::uint32_t)),
                         from.indices.data(), GL_STATIC_DRAW);
        }
        glBindVertexArray(0);
    }
    return true;
}

void FloorReplay::DrawFrame(int width, int height) {
    glViewport(0, 0, width, height);
    // glClear leaves depth untouched while depth writes are off, so they are turned on first.
    glDepthMask(GL_TRUE);
    glClearColor(0.82f, 0.91f, 0.98f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!capture_) {
        return;
    }
    program_.Use();
    glFrontFace(GL_CW);
    // The alpha factors keep the target's alpha as it was; only colour is blended.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    for (const DrawCapture::Draw& d : capture_->draws) {
        if ((d.flags & DrawCapture::kClearDepth) != 0) {
            glDepthMask(GL_TRUE);  // a later camera starts from a cleared depth, as in the game
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        SetEnabled(GL_BLEND, (d.flags & DrawCapture::kBlend) != 0);
        SetEnabled(GL_CULL_FACE, (d.flags & DrawCapture::kCullFace) != 0);
        SetEnabled(GL_DEPTH_TEST, (d.flags & DrawCapture::kDepthTest) != 0);
        glDepthMask((d.flags & DrawCapture::kDepthWrite) != 0 ? GL_TRUE : GL_FALSE);
        glDepthFunc((d.flags & DrawCapture::kDepthLessEqual) != 0 ? GL_LEQUAL : GL_LESS);
        glUniformMatrix4fv(matrix_, 1, GL_FALSE, d.matrix.data());
        glUniform4fv(color_, 1, d.color.data());
        const Buffer& b = buffers_[d.buffer];
        glBindVertexArray(b.vao);
        if (b.indexed) {
            // With an index buffer bound, the pointer argument is a byte offset into it: first = 6
            // gives 24.
            glDrawElements(
                GL_TRIANGLES, static_cast<GLsizei>(d.count), GL_UNSIGNED_INT,
                reinterpret_cast<void*>(static_cast<std::uintptr_t>(d.first) * sizeof(std::uint32_t)));
        } else {
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(d.first), static_cast<GLsizei>(d.count));
        }
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

}  // namespace canopy::gl
