/*
 * Checks how weights are limited when they are set on a rig, a damped transform and a blend shape,
 * and how blend shapes are looked up. One table sends the same input through the three setters and
 * reads each back, so their different ranges show side by side.
 */
#include "platform/animation/rig.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "platform/animation/skinned_mesh_renderer.h"
#include "platform/core/scene_object.h"
#include "tests/support/engine_fixture.h"

namespace canopy::testing {
namespace {

class RigTest : public EngineFixture {};

TEST_F(RigTest, WeightsStayInTheirRanges) {
    SceneObject& o = SceneObject::Create("Character");
    Rig& rig = o.AddComponent<Rig>();
    DampedTransform& damped = o.AddComponent<DampedTransform>();
    SkinnedMeshRenderer& mesh = o.AddComponent<SkinnedMeshRenderer>();
    mesh.SetBlendShapeNames({"Broken", "Closed"});
    struct Case {
        float set;
        float weight;  // for the rig and the constraint
        float shape;   // for a blend shape
    };
    // A rig or constraint weight is held to 0..1 and a shape weight to 0..100, so 2 becomes 1 for
    // the first two but stays 2 for a shape. NaN is stored as 0.
    const Case cases[] = {
        {0.5f, 0.5f, 0.5f},
        {-1.0f, 0.0f, 0.0f},
        {2.0f, 1.0f, 2.0f},
        {150.0f, 1.0f, 100.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        rig.SetWeight(c.set);
        damped.SetWeight(c.set);
        // Writes go to shape 1 only, so shape 0 must still hold its starting value after the loop.
        mesh.SetBlendShapeWeight(1, c.set);
        EXPECT_EQ(rig.weight(), c.weight);
        EXPECT_EQ(damped.weight(), c.weight);
        EXPECT_EQ(mesh.GetBlendShapeWeight(1), c.shape);
    }
    EXPECT_EQ(mesh.GetBlendShapeWeight(0), 0.0f) << "each shape has its own weight";
    EXPECT_EQ(mesh.GetBlendShapeIndex("Closed"), 1);
    EXPECT_EQ(mesh.GetBlendShapeIndex("Open"), -1);
}

TEST_F(RigTest, BlendShapeIndexOutOfRangeThrows) {
    SkinnedMeshRenderer& mesh = SceneObject::Create("Umbrella").AddComponent<SkinnedMeshRenderer>();
    mesh.SetBlendShapeNames({"Broken", "Closed"});
    // Two names make 0 and 1 the valid indices; these are the nearest invalid ones on either side.
    for (int index : {-1, 2}) {
        SCOPED_TRACE(index);
        EXPECT_THROW(mesh.SetBlendShapeWeight(index, 10.0f), std::out_of_range);
        EXPECT_THROW((void)mesh.GetBlendShapeWeight(index), std::out_of_range);
    }
}

}  // namespace
}  // namespace canopy::testing
