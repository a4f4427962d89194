#include "platform/render/gl/gl_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/animation/skinned_mesh_renderer.h"
#include "platform/content/content.h"
#include "platform/core/file_system.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/physics/box_collider.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/effect_visuals.h"
#include "platform/render/light.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/render_settings.h"
#include "platform/render/texture_2d.h"
#include "platform/services/effect_player.h"
#include "platform/ui/ui_draw_list.h"
#include "tests/platform/render/gl/gl_fixture.h"

namespace canopy::testing {
namespace {

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};
constexpr PrimitiveShape kCube{PrimitiveType::Box, {1, 1, 1}, 1, 2};

class GlRendererTest : public GlFixture {
protected:
    // A plain backdrop colour (no gradient, no fog) so pixels can be compared exactly.
    void FlatEnvironment(Color sky) {
        RenderSettings& s = SceneObject::Create("Env").AddComponent<RenderSettings>();
        s.environment.skyTopColor = sky;
        s.environment.skyHorizonColor = sky;
        s.environment.fog = false;
    }
    [[nodiscard]] Color Center() const { return Pixel(kWidth / 2, kHeight / 2); }
};

TEST_F(GlRendererTest, DrawsWhatTheCameraSeesOverTheSky) {
    FlatEnvironment({0, 0, 0, 1});
    AddCamera();
    AddShape("Box", kCube, kRed, {0, 0, 5});
    AddShape("Behind", kCube, kBlue, {0, 0, -5});  // behind the camera: culled, never drawn
    Draw();
    EXPECT_TRUE(ColorNear(Center(), kRed));
    EXPECT_TRUE(ColorNear(Pixel(2, 2), {0, 0, 0, 1}));
    EXPECT_EQ(renderer_->stats().drawn, 1);
    EXPECT_EQ(renderer_->stats().culled, 1);
}

TEST_F(GlRendererTest, TheCullingMaskLeavesOutOtherLayers) {
    FlatEnvironment({0, 0, 0, 1});
    Camera& camera = AddCamera();
    MeshRenderer& box = AddShape("Box", kCube, kRed, {0, 0, 5});
    box.sceneObject().SetLayer(3);
    camera.SetCullingMask(LayerMask(~(1u << 3)));
    Draw();
    EXPECT_TRUE(ColorNear(Center(), {0, 0, 0, 1}));
    camera.SetCullingMask(LayerMask(1u << 3));
    Draw();
    EXPECT_TRUE(ColorNear(Center(), kRed));
}

TEST_F(GlRendererTest, CamerasDrawFromTheLowestDepthUpEachOverTheLast) {
    FlatEnvironment({0, 0, 0, 1});
    // Made first but drawn last: an overlay camera that sees only layer 4.
    Camera& overlay = AddCamera();
    overlay.SetDepth(1);
    overlay.SetCullingMask(LayerMask(1u << 4));
    Camera& world = AddCamera();
    world.SetCullingMask(LayerMask(1u << 0));
    AddShape("Wall", {PrimitiveType::Box, {4, 4, 1}, 1, 2}, kRed, {0, 0, 3});
    MeshRenderer& marker = AddShape("Marker", kCube, kBlue, {0, 0, 9});  // behind the wall
    marker.sceneObject().SetLayer(4);
    Draw();
    EXPECT_TRUE(ColorNear(Center(), kBlue));  // the overlay starts from a cleared depth
    EXPECT_TRUE(ColorNear(Pixel(kWidth / 2, kHeight / 2 + 30), kRed));
    overlay.SetDepth(-1);  // now drawn first, and the world camera's wall covers it
    Draw();
    EXPECT_TRUE(ColorNear(Center(), kRed));
}

TEST_F(GlRendererTest, NearSurfacesHideFarOnesAndTranslucentOnesBlendOverThem) {
    FlatEnvironment({0, 0, 0, 1});
    AddCamera();
    // Created far-last and near-first: depth, not creation order, decides.
    AddShape("Near", kCube, kRed, {0, 0, 4});
    AddShape("Far", {PrimitiveType::Box, {3, 3, 1}, 1, 2}, kBlue, {0, 0, 8});
    MeshRenderer& glass =
        AddShape("Glass", {PrimitiveType::Box, {0.3f, 0.3f, 0.1f}, 1, 2}, {0, 1, 0, 0.5f}, {0, 0, 2});
    Draw();
    EXPECT_TRUE(ColorNear(Center(), {0.5f, 0.5f, 0, 1}, 0.03f));
    glass.SetEnabled(false);
    Draw();
    EXPECT_TRUE(ColorNear(Center(), kRed));
    EXPECT_TRUE(ColorNear(Pixel(kWidth / 2, kHeight / 2 + 22), kBlue));  // above the red box
}

TEST_F(GlRendererTest, SortingBindsEachMeshAndTextureOnce) {
    FlatEnvironment({0, 0, 0, 1});
    AddCamera({0, 0, -30});
    Texture2D stripes(4, 4);
    stripes.Fill(Color::white());
    stripes.Apply();
    // Interleaved: every renderer differs from the one created before it.
    for (int i = 0; i < 40; ++i) {
        const PrimitiveShape shape = i % 2 ? kCube : PrimitiveShape{PrimitiveType::Sphere, {1, 1, 1}, 8, 4};
        MeshRenderer& r =
            AddShape("Piece", shape, kRed, {static_cast<float>(i % 8) - 4, static_cast<float>(i / 8) - 2, 0});
        if (i % 4 < 2) {
            r.material().texture = &stripes;
        }
    }
    Draw();
    EXPECT_EQ(renderer_->stats().drawn, 40);
    // One face-culling switch, at most two texture binds and four buffer binds (two meshes per texture).
    EXPECT_LE(renderer_->stats().stateChanges, 1 + 2 + 4);
}

TEST_F(GlRendererTest, BlendShapeWeightsFromTheSkinShapeTheCanopyEachFrame) {
    FlatEnvironment({0, 0, 0, 1});
    AddCamera({0, 0, -4});
    MeshRenderer& canopy =
        AddShape("Canopy", {PrimitiveType::Canopy, {2, 0.5f, 2}, 24, 4}, kRed, {0, 0.5f, 0});
    canopy.material().doubleSided = true;
    SkinnedMeshRenderer& skin = canopy.sceneObject().AddComponent<SkinnedMeshRenderer>();
    skin.SetBlendShapeNames({"Closed", "Broken"});  // another order and case than the mesh's
    skin.SetBlendShapeWeights({100, 0});
    // Out at the open rim's edge: empty while closed.
    const int rimX = kWidth / 2 + 30;
    const int rimY = kHeight / 2;
    Draw();
    EXPECT_TRUE(ColorNear(Pixel(rimX, rimY), {0, 0, 0, 1}));
    skin.SetBlendShapeWeight(0, 0);
    Draw();
    EXPECT_TRUE(ColorNear(Pixel(rimX, rimY), kRed));
    skin.SetBlendShapeWeight(0, 100);
    Draw();
    EXPECT_TRUE(ColorNear(Pixel(rimX, rimY), {0, 0, 0, 1}));
}

TEST_F(GlRendererTest, LightFacesBrightenAndFogFadesToTheHorizon) {
    RenderSettings& env = SceneObject::Create("Env").AddComponent<RenderSettings>();
    env.environment.skyTopColor = env.environment.skyHorizonColor = {0, 0, 1, 1};
    env.environment.fogStart = 10;
    env.environment.fogEnd = 40;
    env.environment.ambientColor = {0.2f, 0.2f, 0.2f, 1};
    SceneObject& sun = SceneObject::Create("Sun");
    sun.transform().SetForward({0, 0, -1});  // shining toward the camera: lights the far faces only
    sun.AddComponent<Light>().intensity = 1.0f;
    AddCamera();
    MeshRenderer& box = AddShape("Box", {PrimitiveType::Box, {2, 2, 1}, 1, 2}, Color::white(), {0, 0, 5});
    box.material().lit = true;
    Draw();
    const Color unlitSide = Center();
    EXPECT_LT(unlitSide.r, 0.35f);          // ambient alone
    sun.transform().SetForward({0, 0, 1});  // from behind the camera
    Draw();
    EXPECT_GT(Center().r, 0.9f);  // facing the light
    // Past the fog's end only the horizon colour is left.
    box.transform().SetPosition({0, 0, 60});
    box.transform().SetLocalScale({20, 20, 1});
    Draw();
    EXPECT_TRUE(ColorNear(Center(), {0, 0, 1, 1}));
}

// One ground quad of two triangles reaching from under the camera to far past the fog: each pixel
// still takes the fog of its own distance, neither smeared between the far-apart corners nor left
// unclamped before the fog's start.
TEST_F(GlRendererTest, FogOnOneLargeGroundQuadFollowsTheDistanceOfEachPixel) {
    RenderSettings& env = SceneObject::Create("Env").AddComponent<RenderSettings>();
    const Color fog{0, 0, 1, 1};
    env.environment.skyTopColor = env.environment.skyHorizonColor = fog;
    env.environment.fogStart = 10;
    env.environment.fogEnd = 40;
    AddCamera({0, 1, 0});
    AddShape("Ground", {PrimitiveType::Plane, {20, 0, 400}, 1, 2}, Color::white(), {0, 0, 200});
    Draw();
    // Each row below the horizon, up to where a row spans many metres: the ground's distance
    // through the row's centre, from the camera's height and the row's angle below eye level.
    const float tanHalf = std::tan(Camera::main()->fieldOfView() * 0.5f * Mathf::Deg2Rad);
    int rows = 0;
    for (int y = 0; y < kHeight / 2; ++y) {
        const float below = (kHeight * 0.5f - (static_cast<float>(y) + 0.5f)) / (kHeight * 0.5f) * tanHalf;
        const float distance = 1.0f / below;
        if (distance > 50.0f) {
            break;
        }
        const Color expected = Color::Lerp(Color::white(), fog, (distance - 10.0f) / 30.0f);
        EXPECT_TRUE(ColorNear(Pixel(kWidth / 2, y), expected, 0.03f))
            << "row " << y << ", " << distance << " m";
        ++rows;
    }
    EXPECT_GT(rows, 60);
}

// An untextured mesh whose faces are flat takes a program with one colour a triangle: the fog mixed
// in per vertex where it is one amount all over the mesh, per pixel where the mesh reaches into its
// range; a round, lit mesh the full program.
TEST_F(GlRendererTest, EachMeshTakesTheCheapestProgramThatDrawsItExactly) {
    using R = gl::GlRenderer;
    constexpr PrimitiveShape kBall{PrimitiveType::Sphere, {1, 1, 1}, 8, 4};
    struct Case {
        const char* what;
        PrimitiveShape shape;
        bool lit;
        Vector3 position;
        Vector3 scale;
        bool fog;
        R::MeshShading expected;
    };
    const Case cases[] = {
        {"a lit box before the fog", kCube, true, {0, 0, 5}, {1, 1, 1}, true, R::kFlatFaces},
        {"a lit ball before the fog", kBall, true, {0, 0, 5}, {1, 1, 1}, true, R::kFogPerPixel},
        {"an unlit ball before the fog", kBall, false, {0, 0, 5}, {1, 1, 1}, true, R::kFlatFaces},
        {"a box inside the fog", kCube, true, {0, 0, 25}, {1, 1, 1}, true, R::kFlatFog},
        {"a box past the fog's end", kCube, true, {0, 0, 60}, {1, 1, 1}, true, R::kFlatFaces},
        {"a lit ball inside the fog", kBall, true, {0, 0, 25}, {1, 1, 1}, true, R::kFogPerPixel},
        {"a lit ball past the fog's end", kBall, true, {0, 0, 60}, {1, 1, 1}, true, R::kFogPerPixel},
        {"a box across the fog's start", kCube, true, {0, 0, 10}, {1, 1, 6}, true, R::kFlatFog},
        {"a box across the fog's end", kCube, true, {0, 0, 40}, {1, 1, 6}, true, R::kFlatFog},
        {"an unlit ball across the fog's end", kBall, false, {0, 0, 40}, {6, 6, 6}, true, R::kFlatFog},
        {"a box across the start, no fog", kCube, true, {0, 0, 10}, {1, 1, 6}, false, R::kFlatFaces},
    };
    RenderSettings& env = SceneObject::Create("Env").AddComponent<RenderSettings>();
    env.environment.skyTopColor = env.environment.skyHorizonColor = {0, 0, 1, 1};
    env.environment.fogStart = 10;
    env.environment.fogEnd = 40;
    AddCamera();
    for (const Case& c : cases) {
        env.environment.fog = c.fog;
        MeshRenderer& r = AddShape("Piece", c.shape, Color::white(), c.position);
        r.material().lit = c.lit;
        r.transform().SetLocalScale(c.scale);
        Draw();
        EXPECT_EQ(renderer_->stats().shadings[c.expected], 1) << c.what;
        Object::DestroyImmediate(&r.sceneObject());
    }
    // Lit the same way, a face takes the same colour from either program: a box before the fog and
    // one reaching into it, their front faces both nearer than the fog's start.
    env.environment.fog = true;
    MeshRenderer& flat = AddShape("Before", kCube, Color::white(), {-0.8f, 0, 5});
    MeshRenderer& deep = AddShape("Into", kCube, Color::white(), {0.8f, 0, 10});
    deep.transform().SetLocalScale({1, 1, 11});
    flat.material().lit = deep.material().lit = true;
    Draw();
    ASSERT_EQ(renderer_->stats().shadings[R::kFlatFaces], 1);
    ASSERT_EQ(renderer_->stats().shadings[R::kFlatFog], 1);
    const Vector3 a = Camera::main()->WorldToScreenPoint({-0.8f, 0, 4.5f});
    const Vector3 b = Camera::main()->WorldToScreenPoint({0.8f, 0, 4.5f});
    const Color fromFlat = Pixel(static_cast<int>(a.x), static_cast<int>(a.y));
    EXPECT_GT(fromFlat.r, 0.1f);
    EXPECT_LT(fromFlat.b, 0.9f);  // not the fog's blue
    EXPECT_TRUE(ColorNear(Pixel(static_cast<int>(b.x), static_cast<int>(b.y)), fromFlat, 0.01f));
}

// A start that leaves the program for faceted meshes in the fog until after its first frame draws
// those meshes with the full program meanwhile, and the same pixels once it is built; a cache
// written by that start holds it, and the next start takes every program from there.
TEST_F(GlRendererTest, TheProgramBuiltAfterTheFirstFrameDrawsTheSamePixels) {
    using R = gl::GlRenderer;
    RenderSettings& env = SceneObject::Create("Env").AddComponent<RenderSettings>();
    env.environment.skyTopColor = env.environment.skyHorizonColor = {0, 0, 1, 1};
    env.environment.fog = true;
    env.environment.fogStart = 4;
    env.environment.fogEnd = 30;
    AddCamera();
    MeshRenderer& deep = AddShape("Into", kCube, {1, 0.5f, 0.25f, 1}, {0, -1, 12});
    deep.material().lit = true;
    deep.transform().SetLocalScale({3, 1, 20});
    TempDir dir;
    const std::string cache = dir.File("shaders.cache");
    std::string error;
    for (const bool second : {false, true}) {
        renderer_->Shutdown();
        ASSERT_TRUE(renderer_->Init(window_.isEs(), error, cache, /*deferFlatFog=*/true)) << error;
        Draw();
        EXPECT_EQ(renderer_->stats().shadings[R::kFogPerPixel], 1);
        const std::vector<std::uint8_t> before = pixels_;
        ASSERT_TRUE(renderer_->BuildDeferred(error)) << error;
        Draw();
        EXPECT_EQ(renderer_->stats().shadings[R::kFlatFog], 1);
        int differing = 0;
        int most = 0;
        for (std::size_t i = 0; i < pixels_.size(); ++i) {
            const int d = std::abs(int{pixels_[i]} - int{before[i]});
            differing += d != 0 ? 1 : 0;
            most = std::max(most, d);
        }
        EXPECT_LE(most, 1) << differing << " channels differ";
        if (second && gl::GlProgram::BinariesSupported()) {
            EXPECT_EQ(renderer_->programsFromCache(), R::kProgramCount);
        }
    }
}

// The sky's gradient covers every pixel nothing else does: the horizon's colour at eye level, the
// top's high up, and no gap where the clear colour would show.
TEST_F(GlRendererTest, TheSkyFillsTheScreenFromItsHorizonUp) {
    RenderSettings& env = SceneObject::Create("Env").AddComponent<RenderSettings>();
    env.environment.skyHorizonColor = {1, 0, 0, 1};
    env.environment.skyTopColor = {0, 0, 1, 1};
    AddCamera();
    Draw();
    EXPECT_TRUE(ColorNear(Pixel(kWidth / 2, kHeight / 2), {1, 0, 0, 1}, 0.05f));
    EXPECT_TRUE(ColorNear(Pixel(kWidth / 2, kHeight - 1), {0, 0, 1, 1}, 0.05f));
    int gaps = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            gaps += Pixel(x, y).g > 0.05f ? 1 : 0;  // the clear colour is mostly green
        }
    }
    EXPECT_EQ(gaps, 0);
}

TEST_F(GlRendererTest, ParticlesAndBlobShadowsShowInTheScene) {
    FlatEnvironment({0, 0, 0, 1});
    AddCamera({0, 2, -3}, {30, 0, 0});
    SceneObject& floor = SceneObject::Create("Floor");
    floor.transform().SetPosition({0, -0.5f, 2});
    floor.AddComponent<BoxCollider>().SetSize({10, 1, 10});
    AddShape("Floor", {PrimitiveType::Plane, {10, 0, 10}, 1, 2}, Color::white(), {0, 0, 2});
    SceneObject& runner = SceneObject::Create("Runner");
    runner.transform().SetPosition({0, 0.2f, 0});
    runner.AddComponent<BlobShadow>().opacity = 0.8f;
    Draw();
    // Under the runner the white floor is darkened; at the side it is not.
    const Vector3 under = Camera::main()->WorldToScreenPoint({0, 0, 0});
    EXPECT_LT(Pixel(static_cast<int>(under.x), static_cast<int>(under.y)).r, 0.5f);
    EXPECT_TRUE(ColorNear(Pixel(4, static_cast<int>(under.y)), Color::white()));

    engine().Module<EffectVisuals>();
    EffectPlayer& fx = runner.AddComponent<EffectPlayer>();
    fx.effects = {{EffectKind::Particles, "confetti", 1.0f, 0.0f, true}};
    fx.PlayFeedbacks({0, 2, 2});
    Draw();
    EXPECT_GT(renderer_->stats().particles, 100);
    int coloured = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Color c = Pixel(x, y);
            coloured += (c.r + c.g + c.b > 0.3f && !(c.r > 0.9f && c.g > 0.9f && c.b > 0.9f)) ? 1 : 0;
        }
    }
    EXPECT_GT(coloured, 50);
}

TEST_F(GlRendererTest, TheUiDrawListGoesOverTheSceneClippedAndTextured) {
    FlatEnvironment({0, 0, 0, 1});
    AddCamera();
    AddShape("Box", {PrimitiveType::Box, {4, 8, 1}, 1, 2}, kRed, {0, 0, 5});
    Texture2D checker(2, 1, TextureFormat::RGBA32, false);
    checker.SetPixel(0, 0, {0, 1, 0, 1});
    checker.SetPixel(1, 0, {1, 1, 1, 1});
    checker.Apply(false);

    UiDrawList list;
    auto quad = [&](float x0, float y0, float x1, float y1, Color c) {
        const auto base = static_cast<std::uint32_t>(list.vertices.size());
        list.vertices.push_back({x0, y0, 0, 0, c});
        list.vertices.push_back({x1, y0, 1, 0, c});
        list.vertices.push_back({x1, y1, 1, 1, c});
        list.vertices.push_back({x0, y1, 0, 1, c});
        list.indices.insert(list.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    const float w = kWidth;
    const float h = kHeight;
    // A half-transparent white veil over the whole screen, clipped to its left half.
    quad(0, 0, w, h, {1, 1, 1, 0.5f});
    list.commands.push_back({nullptr, Rect(0, 0, w / 2, h), 0, 6});
    // The two-pixel texture stretched over the top band, tinted yellow: green left, yellow right.
    quad(0, h - 20, w, h, {1, 1, 0, 1});
    list.commands.push_back({&checker, Rect(0, 0, w, h), 6, 6});
    list.version = 1;
    renderer_->SetUiDrawList(&list);
    Draw();
    EXPECT_TRUE(ColorNear(Pixel(kWidth / 4, kHeight / 2), {1, 0.5f, 0.5f, 1}, 0.03f));  // veil over red
    EXPECT_TRUE(ColorNear(Pixel(kWidth * 3 / 4, kHeight / 2), kRed));                   // clipped away
    EXPECT_TRUE(ColorNear(Pixel(2, kHeight - 5), {0, 1, 0, 1}));                        // green times yellow
    EXPECT_TRUE(ColorNear(Pixel(kWidth - 3, kHeight - 5), {1, 1, 0, 1}));               // white times yellow

    // A changed list (same version bumped) is uploaded again.
    list.vertices[0].color = list.vertices[1].color = list.vertices[2].color =
        list.vertices[3].color = {0, 1, 0, 1};
    list.version = 2;
    Draw();
    EXPECT_TRUE(ColorNear(Pixel(kWidth / 4, kHeight / 2), {0, 1, 0, 1}));
    renderer_->SetUiDrawList(nullptr);
}

}  // namespace
}  // namespace canopy::testing

namespace canopy::testing {
namespace {

// The UI module's own list: a canvas from content, drawn without handing the renderer anything.
TEST_F(GlRendererTest, TheUiOfTheSceneIsDrawnOverIt) {
    FlatEnvironment({0, 0, 0, 1});
    AddCamera();
    AddShape("Box", {PrimitiveType::Box, {8, 8, 1}, 1, 2}, kRed, {0, 0, 5});
    TempDir content;
    Content::SetRoot(content.path());
    ASSERT_FALSE(FileSystem::WriteFileAtomic(content.File("hud.json"), R"({"objects": [
      {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}], "children": [
        {"name": "Bar", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0.25], "sizeDelta": [0, 0]},
         "components": [{"type": "Image", "fields": {"color": [0, 0, 1, 1]}}]},
        {"name": "Caption", "rect": {"anchorMin": [0, 0.5], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
         "components": [{"type": "Text", "fields": {"text": "LEVEL 1", "fontSize": 24}}]}]}]})"));
    {
        Engine::ActivationBatch batch(engine());
        ASSERT_TRUE(Content::BuildScene("hud.json"));
    }
    Draw();
    EXPECT_TRUE(ColorNear(Pixel(kWidth / 2, 10), kBlue));               // the bar over the box
    EXPECT_TRUE(ColorNear(Pixel(kWidth / 2, kHeight / 2 - 20), kRed));  // the scene between
    int lettering = 0;  // white glyph pixels over the red box in the caption's half
    for (int y = kHeight / 2; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            lettering += Pixel(x, y).g > 0.8f ? 1 : 0;
        }
    }
    EXPECT_GT(lettering, 40);
}

}  // namespace
}  // namespace canopy::testing

namespace canopy::testing {
namespace {

// The same shader sources under OpenGL ES 3.0, as a phone runs them.
class GlEsRendererTest : public GlRendererTest {
protected:
    [[nodiscard]] bool PreferEs() const override { return true; }
};

TEST_F(GlEsRendererTest, TheSameShadersDrawTheSameFrame) {
    ASSERT_TRUE(window_.isEs()) << window_.description();
    FlatEnvironment({0, 0, 0, 1});
    AddCamera();
    MeshRenderer& box = AddShape("Box", kCube, kRed, {0, 0, 5});
    Draw();
    EXPECT_TRUE(ColorNear(Center(), kRed));
    box.material().lit = true;
    Draw();
    EXPECT_GT(Center().r, 0.3f);
    EXPECT_LT(Center().g, 0.05f);
}

}  // namespace
}  // namespace canopy::testing
