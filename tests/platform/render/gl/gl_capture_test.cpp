// The renderer's frame capture (what the floor program replays) and its shader cache, on a real
// context.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/core/file_system.h"
#include "platform/core/scene_object.h"
#include "platform/render/gl/draw_capture.h"
#include "platform/render/gl/gl_program.h"
#include "platform/render/gl/gl_program_cache.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/gl/gl_shaders.h"
#include "platform/render/render_settings.h"
#include "platform/ui/ui_draw_list.h"
#include "tests/platform/render/gl/driver_allocations.h"
#include "tests/platform/render/gl/gl_fixture.h"

namespace canopy::testing {
namespace {

constexpr PrimitiveShape kCube{PrimitiveType::Box, {1, 1, 1}, 1, 2};
constexpr long long kSkyTriangles = 2 * gl::shaders::kSkyColumns * gl::shaders::kSkyRows;

class GlCaptureTest : public GlFixture {};

TEST_F(GlCaptureTest, TheCaptureHoldsTheFramesDrawsAndTriangles) {
    AddCamera();
    AddShape("Near", kCube, {1, 0, 0, 1}, {0, 0, 5});
    AddShape("Far", kCube, {0, 1, 0, 1}, {1, 0, 9});
    MeshRenderer& glass = AddShape("Glass", kCube, {0, 0, 1, 0.5f}, {-1, 0, 6});
    (void)glass;
    UiDrawList ui;
    // A quad that shows, and a full-screen one that only catches touches: fully transparent, it
    // changes no pixel and is neither drawn nor captured.
    const Color clear{1, 1, 1, 0};
    ui.vertices = {{0, 0, 0, 0},
                   {10, 0, 1, 0},
                   {10, 10, 1, 1},
                   {0, 10, 0, 1},
                   {0, 0, 0, 0, clear},
                   {kWidth, 0, 1, 0, clear},
                   {kWidth, kHeight, 1, 1, clear},
                   {0, kHeight, 0, 1, clear}};
    ui.indices = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    ui.commands.push_back({nullptr, Rect(0, 0, kWidth, kHeight), 0, 6});
    ui.commands.push_back({nullptr, Rect(0, 0, kWidth, kHeight), 6, 6});
    renderer_->SetUiDrawList(&ui);
    gl::DrawCapture capture;
    renderer_->CaptureNextFrame(&capture);
    Draw();
    const gl::GlRenderer::Stats& stats = renderer_->stats();
    EXPECT_EQ(capture.width, kWidth);
    EXPECT_EQ(capture.height, kHeight);
    EXPECT_EQ(static_cast<int>(capture.draws.size()), stats.drawCalls);
    EXPECT_EQ(capture.Triangles(), stats.triangles);
    // Three boxes of one quad a face, the sky, the UI quad that shows.
    EXPECT_EQ(stats.triangles, 3 * 12 + kSkyTriangles + 2);
    EXPECT_EQ(stats.drawCalls, 3 + 1 + 1);
    // The two boxes of one mesh share one buffer: 1 box mesh, the sky, the UI.
    EXPECT_EQ(capture.buffers.size(), 3u);
    int blended = 0;
    int writesDepth = 0;
    for (const gl::DrawCapture::Draw& d : capture.draws) {
        blended += (d.flags & gl::DrawCapture::kBlend) != 0;
        writesDepth += (d.flags & gl::DrawCapture::kDepthWrite) != 0;
    }
    EXPECT_EQ(blended, 2);      // the glass box and the UI
    EXPECT_EQ(writesDepth, 2);  // the opaque boxes
    // It round-trips through the file form the floor reads.
    gl::DrawCapture back;
    std::string error;
    ASSERT_TRUE(back.Deserialize(capture.Serialize(), error)) << error;
    EXPECT_EQ(back.Triangles(), capture.Triangles());
    // One frame only: the next one leaves it as it was.
    AddShape("Later", kCube, {1, 1, 0, 1}, {0, 1, 7});
    Draw();
    EXPECT_EQ(capture.Triangles(), 3 * 12 + kSkyTriangles + 2);
    renderer_->SetUiDrawList(nullptr);
}

// A camera drawn over another starts from a cleared depth buffer; the capture marks where, so that
// the floor's replay shades as many of its pixels as the game does.
TEST_F(GlCaptureTest, ACameraDrawnOverAnotherMarksItsDepthClear) {
    Camera& overlay = AddCamera();
    overlay.SetDepth(1);
    overlay.SetCullingMask(LayerMask(1u << 4));
    Camera& world = AddCamera();
    world.SetCullingMask(LayerMask(1u << 0));
    AddShape("Wall", kCube, {1, 0, 0, 1}, {0, 0, 3});
    AddShape("Marker", kCube, {0, 0, 1, 1}, {0, 0, 9}).sceneObject().SetLayer(4);
    gl::DrawCapture capture;
    renderer_->CaptureNextFrame(&capture);
    Draw();
    // The wall, the sky, then the marker of the overlay camera: the one draw after the clear.
    ASSERT_EQ(capture.draws.size(), 3u);
    EXPECT_EQ(capture.draws[0].flags & gl::DrawCapture::kClearDepth, 0u);
    EXPECT_EQ(capture.draws[1].flags & gl::DrawCapture::kClearDepth, 0u);
    EXPECT_NE(capture.draws[2].flags & gl::DrawCapture::kClearDepth, 0u);
    gl::DrawCapture back;
    std::string error;
    ASSERT_TRUE(back.Deserialize(capture.Serialize(), error)) << error;
    EXPECT_EQ(back.draws[2].flags, capture.draws[2].flags);
}

// Opaque meshes go near to far, whatever their state: the depth test then turns hidden pixels away
// before they are shaded. Created far first, so that sorting by state alone would draw it first.
TEST_F(GlCaptureTest, OpaqueMeshesAreDrawnNearToFar) {
    AddCamera();
    AddShape("Far", {PrimitiveType::Sphere, {1, 1, 1}, 8, 4}, {0, 1, 0, 1}, {0, 0, 20});
    MeshRenderer& middle = AddShape("Middle", {PrimitiveType::Box, {2, 2, 1}, 1, 2}, {0, 0, 1, 1}, {0, 0, 9});
    middle.material().doubleSided = true;
    AddShape("Near", kCube, {1, 0, 0, 1}, {0, 0, 4});
    gl::DrawCapture capture;
    renderer_->CaptureNextFrame(&capture);
    Draw();
    std::vector<float> distances;  // the clip w of each opaque mesh's origin: its distance ahead
    for (const gl::DrawCapture::Draw& d : capture.draws) {
        if ((d.flags & gl::DrawCapture::kDepthWrite) != 0) {
            distances.push_back(d.matrix[15]);
        }
    }
    ASSERT_EQ(distances.size(), 3u);
    EXPECT_NEAR(distances[0], 4.0f, 0.01f);
    EXPECT_NEAR(distances[1], 9.0f, 0.01f);
    EXPECT_NEAR(distances[2], 20.0f, 0.01f);
}

TEST_F(GlCaptureTest, TheSecondStartTakesItsProgramsFromTheCache) {
    DriverAllocations driver;
    if (!gl::GlProgram::BinariesSupported()) {
        GTEST_SKIP() << "this driver hands out no program binaries: " << window_.description();
    }
    TempDir dir;
    const std::string path = dir.File("shaders.cache");
    std::string error;
    renderer_->Shutdown();
    ASSERT_TRUE(renderer_->Init(window_.isEs(), error, path)) << error;
    EXPECT_EQ(renderer_->programsFromCache(), 0);
    ASSERT_TRUE(std::filesystem::exists(path));
    renderer_->Shutdown();
    ASSERT_TRUE(renderer_->Init(window_.isEs(), error, path)) << error;
    EXPECT_EQ(renderer_->programsFromCache(), gl::GlRenderer::kProgramCount);
    // And draws with them.
    AddCamera();
    AddShape("Box", kCube, {1, 0, 0, 1}, {0, 0, 5});
    Draw();
    EXPECT_TRUE(ColorNear(Pixel(kWidth / 2, kHeight / 2), {1, 0, 0, 1}));
}

// A file of the right form and driver whose binaries are not the driver's: each is refused by the
// driver, compiled from source instead, and the file is written again with good ones.
TEST_F(GlCaptureTest, BinariesTheDriverRefusesAreCompiledAgain) {
    DriverAllocations driver;
    if (!gl::GlProgram::BinariesSupported()) {
        GTEST_SKIP() << "this driver hands out no program binaries: " << window_.description();
    }
    TempDir dir;
    const std::string path = dir.File("shaders.cache");
    std::string error;
    renderer_->Shutdown();
    ASSERT_TRUE(renderer_->Init(window_.isEs(), error, path)) << error;
    // The file's layout: its mark line, the driver's name (length first), the entry count, then
    // each entry's key, format, length and bytes. Only the bytes of each binary are changed.
    std::ifstream in(path, std::ios::binary);
    std::string garbled((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    ASSERT_FALSE(garbled.empty());
    std::size_t at = garbled.find('\n') + 1;
    std::uint32_t length = 0;
    std::memcpy(&length, garbled.data() + at, sizeof(length));
    at += 4 + length + 4;
    int binaries = 0;
    while (at + 16 <= garbled.size()) {
        std::memcpy(&length, garbled.data() + at + 12, sizeof(length));
        ASSERT_LE(at + 16 + length, garbled.size());
        for (std::size_t i = at + 16; i < at + 16 + length; ++i) {
            garbled[i] = static_cast<char>(garbled[i] ^ 0x5a);
        }
        at += 16 + length;
        ++binaries;
    }
    ASSERT_EQ(binaries, gl::GlRenderer::kProgramCount);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << garbled;
    renderer_->Shutdown();
    ASSERT_TRUE(renderer_->Init(window_.isEs(), error, path)) << error;
    EXPECT_EQ(renderer_->programsFromCache(), 0);
    renderer_->Shutdown();
    ASSERT_TRUE(renderer_->Init(window_.isEs(), error, path)) << error;
    EXPECT_EQ(renderer_->programsFromCache(), gl::GlRenderer::kProgramCount);
}

}  // namespace
}  // namespace canopy::testing
