/*
 * Checks that the culling helpers set, clear and test bits of a camera's mask, given either an int
 * mask or a layer name. Each test puts the mask in a known state, applies the helpers and reads
 * the raw value back. Bit 31 gets cases of its own because it makes an int mask negative, and
 * unknown names must log an error and leave the mask alone.
 */
#include "quorvel_tools/core/extensions/camera_x.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "tests/support/engine_fixture.h"

namespace QuorvelTools::Core::Extensions {
namespace {

using canopy::LogLevel;

class CameraXCulling : public canopy::testing::EngineFixture {
protected:
    canopy::Camera& cam = canopy::SceneObject::Create("cam").AddComponent<canopy::Camera>();
};

TEST_F(CameraXCulling, ShowHideAndIncludesByMask) {
    cam.SetCullingMask(0b0011u);
    // Showing adds bits: 0b0011 with 0b0100 gives 0b0111. Hiding 0b0001 then clears only that bit,
    // leaving 0b0110.
    CameraX::LayerCullingShow(cam, 0b0100);
    EXPECT_EQ(cam.cullingMask().value(), 0b0111u);
    CameraX::LayerCullingHide(cam, 0b0001);
    EXPECT_EQ(cam.cullingMask().value(), 0b0110u);

    struct Case {
        int mask;
        bool included;
    };
    // Tested against 0b0110, where one shared bit is enough: 0b1100 matches through bit 2, 0b1001
    // shares nothing, 0 has no bit to share and -1 has all of them.
    const Case cases[] = {{0b0010, true}, {0b1001, false}, {0b1100, true}, {0, false}, {-1, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(CameraX::LayerCullingIncludes(cam, c.mask), c.included) << c.mask;
    }

    // Layer 31 is the sign bit of an int mask; a camera that draws it includes it.
    const int layer31 = static_cast<int>(1u << 31);
    CameraX::LayerCullingShow(cam, layer31);
    EXPECT_TRUE(CameraX::LayerCullingIncludes(cam, layer31));
    CameraX::LayerCullingHide(cam, layer31);
    EXPECT_FALSE(CameraX::LayerCullingIncludes(cam, layer31));
    EXPECT_EQ(cam.cullingMask().value(), 0b0110u);
}

TEST_F(CameraXCulling, ByLayerName) {
    // Slot 31, the sign bit of an int mask, named for this test only.
    const std::string previous = canopy::LayerMask::LayerToName(31);
    canopy::LayerMask::SetLayerName(31, "CameraXTopLayer");
    cam.SetCullingMask(0u);
    CameraX::LayerCullingShow(cam, "Character");
    CameraX::LayerCullingShow(cam, "CameraXTopLayer");
    EXPECT_EQ(cam.cullingMask().value(), (1u << canopy::LayerMask::Character) | (1u << 31));
    EXPECT_TRUE(CameraX::LayerCullingIncludes(cam, "CameraXTopLayer"));
    EXPECT_TRUE(CameraX::LayerCullingIncludes(cam, "Character"));
    EXPECT_FALSE(CameraX::LayerCullingIncludes(cam, "Default"));
    CameraX::LayerCullingHide(cam, "Character");
    EXPECT_EQ(cam.cullingMask().value(), 1u << 31);
    CameraX::LayerCullingHide(cam, "CameraXTopLayer");
    EXPECT_EQ(cam.cullingMask().value(), 0u);
    EXPECT_FALSE(log.Contains(LogLevel::Error, "[CameraX]"));
    // The name was set through a static call, not on the fixture's camera, so the old one is put
    // back by hand.
    canopy::LayerMask::SetLayerName(31, previous);
}

TEST_F(CameraXCulling, AnUnknownLayerNameChangesNothing) {
    cam.SetCullingMask(0b0101u);
    CameraX::LayerCullingShow(cam, "NoSuchLayer");
    CameraX::LayerCullingHide(cam, "NoSuchLayer");
    EXPECT_FALSE(CameraX::LayerCullingIncludes(cam, "NoSuchLayer"));
    EXPECT_EQ(cam.cullingMask().value(), 0b0101u);
    // One error for each of the three calls above: show, hide and includes.
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Unknown layer \"NoSuchLayer\""));

    // Everything drawn: an unknown name must not read as layer 31.
    cam.SetCullingMask(canopy::LayerMask::kEverything);
    EXPECT_FALSE(CameraX::LayerCullingIncludes(cam, "NoSuchLayer"));
}

}  // namespace
}  // namespace QuorvelTools::Core::Extensions
