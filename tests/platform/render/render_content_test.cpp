/*
 * Checks the way from scene JSON to what the renderer reads: component fields, textures, registry
 * lists and the placement of blob shadows. The content tests write a scene file under a temporary
 * content root, build it and look the results up by object name or through the current camera,
 * settings and registry. Refused or incomplete content is judged by the error log as well as by
 * the objects that exist afterwards. The shadow test needs no file: it builds a floor and a runner
 * in code and moves the runner between frames.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/animation/skinned_mesh_renderer.h"
#include "platform/camera/camera.h"
#include "platform/content/content.h"
#include "platform/core/file_system.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/physics/box_collider.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/light.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/png_file.h"
#include "platform/render/render_registry.h"
#include "platform/render/render_settings.h"
#include "platform/render/texture_2d.h"
#include "tests/support/engine_fixture.h"

namespace canopy::testing {
namespace {

class RenderContentTest : public EngineFixture {
protected:
    void SetUp() override {
        // Creating the nested textures folder makes the content folder as well, so both exist
        // before the root is set. Scene and texture names in the tests are relative to that root.
        FileSystem::EnsureDirectory(dataDir() + "/content/textures");
        Content::SetRoot(dataDir() + "/content");
    }
    void Write(const std::string& name, const std::string& text) {
        // The result tests true on failure, hence ASSERT_FALSE. A fatal assertion in a helper
        // leaves only the helper: the test would go on and then fail again at BuildScene.
        ASSERT_FALSE(FileSystem::WriteFileAtomic(dataDir() + "/content/" + name, text));
    }
};

TEST_F(RenderContentTest, SceneComponentsAndTheirFieldsLoad) {
    // A 2x2 picture, rows from the top: red green / blue white.
    const std::vector<std::uint8_t> rgba = {255, 0, 0,   255, 0,   255, 0,   255,
                                            0,   0, 255, 255, 255, 255, 255, 255};
    std::string error;
    ASSERT_TRUE(PngFile::Write(dataDir() + "/content/textures/quad.png", 2, 2, rgba, error)) << error;
    Write("scene.json", R"({"objects": [
        {"id": 1, "name": "Cam", "tag": "MainCamera", "components": [
           {"id": 2, "type": "Camera", "fields": {"fieldOfView": 50, "cullingMask": 1, "farClipPlane": 200}}]},
        {"id": 3, "name": "Sun", "components": [{"id": 4, "type": "Light", "fields": {"intensity": 0.5}}]},
        {"id": 5, "name": "Env", "components": [{"id": 6, "type": "RenderSettings",
           "fields": {"fog": false, "fogEnd": 50, "skyTopColor": [0, 0, 1, 1]}}]},
        {"id": 7, "name": "Umbrella", "components": [
           {"id": 8, "type": "MeshFilter", "fields": {"shape": "Canopy", "size": [1.5, 0.4, 1.5], "segments": 20}},
           {"id": 9, "type": "MeshRenderer", "fields": {"color": [1, 0, 0.5, 1], "lit": false, "doubleSided": true,
                                                         "texture": "textures/quad.png"}},
           {"id": 10, "type": "SkinnedMeshRenderer", "fields": {"blendShapeNames": ["Broken", "Closed"]}},
           {"id": 11, "type": "BlobShadow", "fields": {"radius": 0.7, "opacity": 0.3, "maxDistance": 5}}]}]})");
    ASSERT_TRUE(Content::BuildScene("scene.json"))
        << (log.entries().empty() ? "" : log.entries().back().message);

    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(cam->fieldOfView(), 50.0f);
    // A mask of 1 has bit 0 alone set, so the number from the file must arrive as a bit mask and
    // not as a layer index.
    EXPECT_EQ(cam->cullingMask().value(), 1u);
    EXPECT_FLOAT_EQ(cam->farClipPlane(), 200.0f);

    const Environment env = RenderSettings::Current();
    EXPECT_FALSE(env.fog);
    EXPECT_FLOAT_EQ(env.fogEnd, 50.0f);
    EXPECT_EQ(env.skyTopColor, Color(0, 0, 1, 1));
    EXPECT_FLOAT_EQ(env.fogStart, Environment{}.fogStart);  // unnamed fields keep their defaults

    SceneObject* umbrella = SceneObject::Find("Umbrella");
    ASSERT_NE(umbrella, nullptr);
    MeshRenderer* renderer = umbrella->GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->color(), Color(1, 0, 0.5f, 1));
    EXPECT_FALSE(renderer->material().lit);
    EXPECT_TRUE(renderer->material().doubleSided);
    ASSERT_NE(renderer->filter(), nullptr);
    EXPECT_EQ(renderer->filter()->shape().type, PrimitiveType::Canopy);
    EXPECT_EQ(renderer->filter()->shape().segments, 20);
    // These two come with the generated canopy mesh, which has a broken and a closed shape; the
    // scene file only lists names for the skin.
    EXPECT_EQ(renderer->filter()->mesh().blendShapes.size(), 2u);
    // The skin is found although its component stands after the MeshRenderer in the file.
    EXPECT_NE(renderer->skin(), nullptr);

    // The texture is decoded with its rows turned to the engine's bottom-up order.
    const Texture2D* texture = renderer->material().texture;
    ASSERT_NE(texture, nullptr);
    // Pixel (0, 0) is the bottom left, the first pixel of the file's second row, so blue. Pixel
    // (1, 1) is the top right, the second pixel of the first row, so green. Rows left unturned
    // would give red and white.
    EXPECT_EQ(texture->GetPixel(0, 0), Color(0, 0, 1, 1));
    EXPECT_EQ(texture->GetPixel(1, 1), Color(0, 1, 0, 1));

    RenderRegistry& registry = RenderRegistry::Current();
    EXPECT_EQ(registry.renderers.size(), 1u);
    EXPECT_EQ(registry.lights.size(), 1u);
    EXPECT_EQ(registry.shadows.size(), 1u);
    EXPECT_FLOAT_EQ(registry.lights.front()->intensity, 0.5f);
    EXPECT_FLOAT_EQ(registry.shadows.front()->radius, 0.7f);

    // Disabled or destroyed renderers leave the lists that a frame walks.
    umbrella->SetActive(false);
    EXPECT_TRUE(registry.renderers.empty());
    EXPECT_TRUE(registry.shadows.empty());
    umbrella->SetActive(true);
    // Exactly one: coming back must not enter the renderer twice.
    EXPECT_EQ(registry.renderers.size(), 1u);
    Object::Destroy(*umbrella);
    // The list is read only after a whole frame, which leaves room for a destruction that is
    // carried out later than the call.
    Frame();
    EXPECT_TRUE(registry.renderers.empty());
}

TEST_F(RenderContentTest, AMissingTextureIsReportedOnceAndTheSurfaceStillDraws) {
    // A and B name the same absent file, which must give one error between them. C climbs out of
    // the content root with "..", which is a different error. None of the three stops the scene
    // from being built.
    Write("scene.json", R"({"objects": [
        {"id": 1, "name": "A", "components": [{"id": 2, "type": "MeshRenderer", "fields": {"texture": "textures/none.png"}}]},
        {"id": 3, "name": "B", "components": [{"id": 4, "type": "MeshRenderer", "fields": {"texture": "textures/none.png"}}]},
        {"id": 5, "name": "C", "components": [{"id": 6, "type": "MeshRenderer", "fields": {"texture": "../escape.png"}}]}]})");
    ASSERT_TRUE(Content::BuildScene("scene.json"));
    EXPECT_EQ(SceneObject::Find("A")->GetComponent<MeshRenderer>()->material().texture, nullptr);
    EXPECT_EQ(SceneObject::Find("B")->GetComponent<MeshRenderer>()->material().texture, nullptr);
    int missing = 0;
    for (const LogEntry& e : log.entries()) {
        // The conditional binds last, so both tests joined by && decide between 1 and 0.
        missing += e.level == LogLevel::Error && e.message.find("none.png") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(missing, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "leaves the content folder"));
}

TEST_F(RenderContentTest, AnUnknownShapeRefusesTheFile) {
    Write("scene.json", R"({"objects": [{"id": 1, "name": "A", "components": [
        {"id": 2, "type": "MeshFilter", "fields": {"shape": "Hexagon"}}]}]})");
    EXPECT_FALSE(Content::BuildScene("scene.json"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Hexagon"));
    // One bad field refuses the whole file: the object that carried it must not be left in the
    // scene either.
    EXPECT_EQ(SceneObject::Find("A"), nullptr);
}

TEST_F(RenderContentTest, BlobShadowLiesOnTheGroundAndFadesWithHeight) {
    SceneObject& floor = SceneObject::Create("Floor");
    // The box is 1 high and centred at -0.5, so its top lies at y = 0 and the runner's y is its
    // height above the ground.
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>().SetSize({10, 1, 10});
    // The runner's own collider must not catch the ray.
    SceneObject& runner = SceneObject::Create("Runner");
    runner.SetLayer(LayerMask::Character);
    runner.AddComponent<BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
    BlobShadow& shadow = runner.AddComponent<BlobShadow>();
    shadow.radius = 1.0f;
    shadow.opacity = 0.5f;
    shadow.maxDistance = 10.0f;
    Frame();

    struct Case {
        float height;
        bool placed;
        float radius;
        float opacity;
    };
    // With maxDistance 10, a height of 5 is half way: the opacity halves from 0.5 to 0.25, while
    // the radius loses only a quarter, from 1 to 0.75. A height of 12 is out of reach, so Place
    // returns false and that case's zeros are not compared.
    for (const Case& c :
         {Case{0.0f, true, 1.0f, 0.5f}, Case{5.0f, true, 0.75f, 0.25f}, Case{12.0f, false, 0, 0}}) {
        // The extra millimetre keeps the runner just above the floor's top at height 0; its effect
        // on radius and opacity stays within the tolerance of 1e-3.
        runner.transform().SetPosition({1, c.height + 0.001f, 2});
        Frame();
        BlobShadow::Placement at;
        ASSERT_EQ(shadow.Place(at), c.placed) << "height " << c.height;
        if (c.placed) {
            // The shadow is expected 0.02 above the floor's top at y = 0, not level with it.
            EXPECT_NEAR(at.point.y, 0.02f, 1e-3f);
            EXPECT_NEAR(at.point.x, 1.0f, 1e-4f);
            EXPECT_NEAR(at.normal.y, 1.0f, 1e-4f);
            EXPECT_NEAR(at.radius, c.radius, 1e-3f) << "height " << c.height;
            EXPECT_NEAR(at.opacity, c.opacity, 1e-3f) << "height " << c.height;
        }
    }
}

}  // namespace
}  // namespace canopy::testing
