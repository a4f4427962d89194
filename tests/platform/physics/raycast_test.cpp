#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <string>

#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/math/quaternion.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/raycast_hit.h"
#include "tests/platform/physics/physics_test_support.h"

namespace canopy::testing {
namespace {

class RaycastTest : public PhysicsFixture {};

// Queries keep the world they found: an engine built after the last one (often where it stood)
// must find its own, with only its own colliders in it.
TEST(PhysicsWorldTest, EachEngineInTurnQueriesItsOwnWorld) {
    TempDir dir;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(::testing::Message() << "engine " << round);
        EngineOptions options;
        options.persistentDataPath = dir.path();
        auto engine = std::make_unique<Engine>(options, std::make_unique<ManualClock>(1.0 / 60.0));
        SceneObject& floor = SceneObject::Create("Floor");
        floor.transform().SetPosition({0.0f, -0.5f - static_cast<float>(round), 0.0f});
        floor.AddComponent<BoxCollider>().SetSize({4.0f, 1.0f, 4.0f});
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0.0f, 5.0f, 0.0f}, Vector3::down(), hit, 20.0f));
        EXPECT_EQ(hit.distance, 5.0f + static_cast<float>(round));
        EXPECT_EQ(&PhysicsWorld::Current(), engine->FindModule<PhysicsWorld>());
        EXPECT_EQ(PhysicsWorld::Current().colliderCount(), 1);
    }
}

// The ground test of a runner decides between 0.15 and 0.16 above a box top: the distance must be
// the exact float, and a ray that ends on the face must still count.
TEST_F(RaycastTest, DistanceToBoxTopIsExact) {
    Floor();
    struct Case {
        float height;
        float maxDistance;
        bool hits;
    };
    const Case cases[] = {
        {0.15f, 5.0f, true},   {0.15f, 0.15f, true}, {0.16f, 5.0f, true},
        {0.16f, 0.15f, false}, {1.0f, 5.0f, true},   {6.0f, 5.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "height " << c.height << ", max " << c.maxDistance);
        RaycastHit hit;
        const Vector3 origin{0.3f, c.height, -2.7f};
        ASSERT_EQ(Physics::Raycast(origin, Vector3::down(), hit, c.maxDistance), c.hits);
        if (c.hits) {
            EXPECT_EQ(hit.distance, c.height);
            EXPECT_EQ(hit.point, (Vector3{0.3f, 0.0f, -2.7f}));
            EXPECT_EQ(hit.normal, Vector3::up());
            EXPECT_EQ(hit.collider->name(), "Floor");
        }
    }
}

// New static colliders join the Bullet world in a batch at the next step or query: whatever
// happens to one before then (moved, resized, made a trigger, switched off and on, destroyed) is
// what the query and the step see, and a collider gone before it joined leaves nothing behind.
TEST_F(RaycastTest, CollidersChangedBeforeTheyJoinTheWorldAreSeenAsTheyAreNow) {
    struct Case {
        const char* change;
        float expectedTop;  // NaN: the ray misses
    };
    const float miss = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"none", 1.0f},    {"moved", 2.0f},      {"resized", 2.0f},
        {"trigger", miss}, {"off and on", 1.0f}, {"destroyed", miss},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const std::string change = c.change;
        BoxCollider& box = Box(change, {static_cast<float>(i) * 10.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
        if (change == "moved") {
            box.transform().SetPosition({static_cast<float>(i) * 10.0f, 1.0f, 0.0f});
        } else if (change == "resized") {
            box.SetSize({4.0f, 4.0f, 4.0f});
        } else if (change == "trigger") {
            box.SetIsTrigger(true);
        } else if (change == "off and on") {
            box.SetEnabled(false);
            box.SetEnabled(true);
        } else if (change == "destroyed") {
            Object::DestroyImmediate(&box.sceneObject());
        }
    }
    const int expectedCount = static_cast<int>(std::size(cases)) - 1;
    EXPECT_EQ(PhysicsWorld::Current().colliderCount(), expectedCount);
    for (int round = 0; round < 2; ++round) {  // before the first step, and after it
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(::testing::Message() << c.change << ", round " << round);
            RaycastHit hit;
            const bool hits =
                Physics::Raycast({static_cast<float>(i) * 10.0f, 10.0f, 0.0f}, Vector3::down(), hit, 20.0f,
                                 LayerMask::kDefaultRaycastLayers, QueryTriggerInteraction::Ignore);
            ASSERT_EQ(hits, !std::isnan(c.expectedTop));
            if (hits) {
                EXPECT_FLOAT_EQ(hit.point.y, c.expectedTop);
                EXPECT_EQ(hit.collider->name(), c.change);
            }
        }
        Step();
    }
    EXPECT_EQ(PhysicsWorld::Current().colliderCount(), expectedCount);
}

TEST_F(RaycastTest, RoundShapesAndScaleAndRotation) {
    Ball("Ball", {4.0f, 1.0f, 0.0f}, 0.5f).SetIsKinematic(true);
    SceneObject& pill = SceneObject::Create("Pill");
    pill.transform().SetPosition({-4.0f, 0.0f, 0.0f});
    pill.transform().SetRotation(Quaternion::Euler(0.0f, 0.0f, 90.0f));  // lying along x
    CapsuleCollider& capsule = pill.AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.5f);
    capsule.SetHeight(3.0f);
    BoxCollider& scaled = Box("Scaled", {0.0f, 0.0f, 4.0f}, {1.0f, 1.0f, 1.0f});
    scaled.transform().SetLocalScale({2.0f, 4.0f, 2.0f});
    scaled.SetCenter({0.0f, 0.25f, 0.0f});  // 1 unit up once scaled: top at y = 3

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({4.0f, 5.0f, 0.0f}, Vector3::down(), hit));
    EXPECT_FLOAT_EQ(hit.distance, 3.5f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-6f);
    EXPECT_EQ(hit.collider->name(), "Ball");
    // The capsule lies along x: from above, its cylinder is hit at 0.5 up, its end cap lower down.
    ASSERT_TRUE(Physics::Raycast({-4.0f, 5.0f, 0.0f}, Vector3::down(), hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
    ASSERT_TRUE(Physics::Raycast({-5.4f, 5.0f, 0.0f}, Vector3::down(), hit));
    EXPECT_NEAR(hit.distance, 5.0f - std::sqrt(0.25f - 0.16f), 1e-5f);
    EXPECT_FALSE(Physics::Raycast({-5.6f, 5.0f, 0.0f}, Vector3::down(), hit));
    ASSERT_TRUE(Physics::Raycast({0.0f, 10.0f, 4.0f}, Vector3::down(), hit));
    EXPECT_FLOAT_EQ(hit.distance, 7.0f);
}

TEST_F(RaycastTest, MasksTriggersAndOriginsInside) {
    BoxCollider& floor = Floor();
    BoxCollider& volume = Box("Volume", {0.0f, 1.0f, 0.0f}, {2.0f, 1.0f, 2.0f});
    volume.SetIsTrigger(true);
    const Vector3 origin{0.0f, 3.0f, 0.0f};
    RaycastHit hit;

    ASSERT_TRUE(Physics::Raycast(origin, Vector3::down(), hit));
    EXPECT_EQ(hit.collider.Get(), &volume) << "queries hit triggers by default";
    ASSERT_TRUE(Physics::Raycast(origin, Vector3::down(), hit, 10.0f, LayerMask::kDefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider.Get(), &floor);

    volume.sceneObject().SetLayer(LayerMask::IgnoreRaycast);
    ASSERT_TRUE(Physics::Raycast(origin, Vector3::down(), hit));
    EXPECT_EQ(hit.collider.Get(), &floor) << "the default mask leaves out Ignore Raycast";
    EXPECT_TRUE(Physics::Raycast(origin, Vector3::down(), hit, 10.0f, LayerMask::kEverything));
    EXPECT_EQ(hit.collider.Get(), &volume);

    EXPECT_FALSE(Physics::Raycast(origin, Vector3::down(), hit, 10.0f, 1u << 3)) << "no collider on layer 3";
    EXPECT_FALSE(Physics::Raycast({0.0f, -0.5f, 0.0f}, Vector3::down(), hit)) << "origin inside the floor";
    EXPECT_FALSE(Physics::Raycast(origin, Vector3::zero(), hit)) << "no direction";
}

TEST_F(RaycastTest, AllHitsNearestFirstAndMovedStaticColliders) {
    Floor();
    BoxCollider& step = Box("Step", {0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f});
    const std::vector<RaycastHit> hits = Physics::RaycastAll({0.0f, 5.0f, 0.0f}, Vector3::down(), 10.0f);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider->name(), "Step");
    EXPECT_FLOAT_EQ(hits[0].distance, 4.0f);
    EXPECT_EQ(hits[1].collider->name(), "Floor");

    // Moving the transform of a static collider moves it in the world, without a step in between.
    step.transform().SetPosition({3.0f, 0.5f, 0.0f});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.0f, 5.0f, 0.0f}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider->name(), "Floor");
    ASSERT_TRUE(Physics::Raycast({3.0f, 5.0f, 0.0f}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider->name(), "Step");

    // A disabled collider is gone from the world.
    step.SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast({3.0f, 5.0f, 0.0f}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider->name(), "Floor");
}

// A static collider follows its transform however that moves: through a parent, and still after
// another static collider on the same object has left the world.
TEST_F(RaycastTest, StaticCollidersFollowMovesThroughParentsAndSharedObjects) {
    SceneObject& holder = SceneObject::Create("Holder");
    BoxCollider& box = Box("Child", {0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f});
    box.transform().SetParent(&holder.transform());
    SphereCollider& extra = box.sceneObject().AddComponent<SphereCollider>();
    extra.SetRadius(0.1f);
    Step();
    RaycastHit hit;
    holder.transform().SetPosition({5.0f, 0.0f, 0.0f});
    Step();
    ASSERT_TRUE(Physics::Raycast({5.0f, 5.0f, 0.0f}, Vector3::down(), hit));
    EXPECT_FLOAT_EQ(hit.distance, 4.0f);
    EXPECT_FALSE(Physics::Raycast({0.0f, 5.0f, 0.0f}, Vector3::down(), hit));

    extra.SetEnabled(false);  // the object's other static collider leaves
    holder.transform().SetPosition({-5.0f, 0.0f, 0.0f});
    Step();
    ASSERT_TRUE(Physics::Raycast({-5.0f, 5.0f, 0.0f}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider.Get(), &box);
    EXPECT_FALSE(Physics::Raycast({5.0f, 5.0f, 0.0f}, Vector3::down(), hit));
}

}  // namespace
}  // namespace canopy::testing
