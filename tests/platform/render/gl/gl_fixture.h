#pragma once
// A real GL context for renderer tests: SDL's offscreen video driver (EGL on Mesa's software
// renderer), so the tests need no display, and a small hidden window drawn by the engine's
// render step. Pixels are read back after each frame.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/gl/gl_window.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitive_shape.h"
#include "tests/support/engine_fixture.h"

namespace canopy::testing {

class GlFixture : public EngineFixture {
protected:
    static constexpr int kWidth = 96;
    static constexpr int kHeight = 160;

    void SetUp() override;
    // OpenGL ES 3.0 instead of desktop GL, for the fixtures that test that path.
    [[nodiscard]] virtual bool PreferEs() const { return false; }
    void TearDown() override;

    // Runs a frame and reads what it drew.
    void Draw();
    // 8-bit RGBA of the pixel at (x, y), counted from the bottom-left like screen positions.
    [[nodiscard]] Color Pixel(int x, int y) const;
    // A camera at the origin looking along +z, tagged "MainCamera".
    Camera& AddCamera(Vector3 position = {}, Vector3 euler = {});
    // An unlit object (its colour shows exactly) with a primitive mesh.
    MeshRenderer& AddShape(const char* name, PrimitiveShape shape, Color color, Vector3 position);

    gl::GlWindow window_;
    gl::GlRenderer* renderer_ = nullptr;
    std::vector<std::uint8_t> pixels_;
};

// Channels within 0.02 of each other (8-bit rounding).
::testing::AssertionResult ColorNear(Color actual, Color expected, float tolerance = 0.02f);

}  // namespace canopy::testing
