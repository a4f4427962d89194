/*
 * Stands up the engine, a hidden window and the renderer for each test, then tears them down in an
 * order that keeps the GL context alive until the renderer is shut down. Tests build a scene with
 * the helpers, call Draw to run one frame into the shared pixel buffer, and sample that buffer
 * with Pixel, so Pixel shows the last Draw and not later scene changes.
 */
#include "tests/platform/render/gl/gl_fixture.h"

#include <SDL.h>

#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/input/screen.h"
#include "platform/render/mesh_filter.h"
#include "tests/platform/render/gl/driver_allocations.h"

namespace canopy::testing {

void GlFixture::SetUp() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    DriverAllocations driver;
    gl::WindowSettings settings;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.hidden = true;
    settings.vsync = false;
    settings.preferEs = PreferEs();
    std::string error;
    ASSERT_TRUE(window_.Open(settings, error)) << error;
    renderer_ = &engine().Module<gl::GlRenderer>();
    ASSERT_TRUE(renderer_->Init(window_.isEs(), error)) << error;
    int w = 0;
    int h = 0;
    window_.DrawableSize(w, h);
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
    Screen::SetSize(w, h);
    renderer_->SetViewport(w, h);
}

void GlFixture::TearDown() {
    DriverAllocations driver;
    // Still null when the window failed to open, since a failed ASSERT leaves SetUp early and
    // gtest runs TearDown all the same.
    if (renderer_) {
        renderer_->Shutdown();
    }
    EngineFixture::TearDown();
    window_.Close();
}

void GlFixture::Draw() {
    DriverAllocations driver;
    Frame();
    int w = 0;
    int h = 0;
    ASSERT_TRUE(renderer_->ReadPixels(pixels_, w, h));
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
}

Color GlFixture::Pixel(int x, int y) const {
    // The buffer starts with the top row while y counts up from the bottom: y = 0 reads row 159 of
    // 160. Pixel (2, 2) is at byte (157 * 96 + 2) * 4 = 60296.
    const std::size_t row = static_cast<std::size_t>(kHeight - 1 - y);
    const std::uint8_t* p = pixels_.data() + (row * kWidth + static_cast<std::size_t>(x)) * 4;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

Camera& GlFixture::AddCamera(Vector3 position, Vector3 euler) {
    SceneObject& o = SceneObject::Create("Camera");
    o.SetTag(Camera::kMainCameraTag);
    o.transform().SetPosition(position);
    o.transform().SetEulerAngles(euler);
    return o.AddComponent<Camera>();
}

MeshRenderer& GlFixture::AddShape(const char* name, PrimitiveShape shape, Color color, Vector3 position) {
    SceneObject& o = SceneObject::Create(name);
    o.transform().SetPosition(position);
    o.AddComponent<MeshFilter>().SetShape(shape);
    MeshRenderer& r = o.AddComponent<MeshRenderer>();
    r.SetColor(color);
    r.material().lit = false;
    return r;
}

::testing::AssertionResult ColorNear(Color a, Color e, float t) {
    // The bound is inclusive, and a NaN channel fails it. The default 0.02 allows five steps of
    // 1/255.
    if (std::fabs(a.r - e.r) <= t && std::fabs(a.g - e.g) <= t && std::fabs(a.b - e.b) <= t &&
        std::fabs(a.a - e.a) <= t) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "colour (" << a.r << ", " << a.g << ", " << a.b << ", " << a.a << ") is not near (" << e.r
           << ", " << e.g << ", " << e.b << ", " << e.a << ")";
}

}  // namespace canopy::testing
