#include <gtest/gtest.h>

#include <cstdint>

#include "platform/core/layers.h"
#include "platform/core/object_pool.h"
#include "platform/math/quaternion.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "tests/platform/physics/physics_test_support.h"

namespace canopy::testing {
namespace {

using Strings = std::vector<std::string>;

// "<prefix><i>", built by appending (GCC 12 warns falsely about "literal" + std::string at -O3).
std::string Numbered(const char* prefix, int i) {
    std::string s(prefix);
    s += std::to_string(i);
    return s;
}

class ContactsTest : public PhysicsFixture {
protected:
    // A ball on layer "Character" flying along +z at 5 units per second without gravity, from z = -3.
    Rigidbody& Runner() {
        Rigidbody& body = Ball("Runner", {0.0f, 1.0f, -3.0f}, 0.5f);
        body.sceneObject().SetLayer(LayerMask::Character);
        body.SetUseGravity(false);
        body.SetVelocity({0.0f, 0.0f, 5.0f});
        return body;
    }
    static BoxCollider& Volume(const std::string& name, Vector3 position, Vector3 size) {
        BoxCollider& box = Box(name, position, size);
        box.SetIsTrigger(true);
        return box;
    }
};

TEST_F(ContactsTest, BodyPassingThroughTriggerEntersStaysAndExitsOnce) {
    BoxCollider& volume = Volume("Volume", {0.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 1.0f});
    auto& volumeProbe = volume.sceneObject().AddComponent<ContactProbe>();
    Rigidbody& runner = Runner();
    auto& runnerProbe = runner.sceneObject().AddComponent<ContactProbe>();

    Step(100);  // two seconds: far past the volume

    EXPECT_EQ(volumeProbe.Folded(),
              (Strings{"TriggerEnter:Runner", "TriggerStay:Runner", "TriggerExit:Runner"}));
    EXPECT_EQ(runnerProbe.Folded(),
              (Strings{"TriggerEnter:Volume", "TriggerStay:Volume", "TriggerExit:Volume"}));
    EXPECT_EQ(volumeProbe.Count("TriggerEnter"), 1);
    EXPECT_EQ(volumeProbe.Count("TriggerExit"), 1);
    // Overlap lasts while the ball (1 wide) crosses the volume (1 deep): 2 units at 5 per second.
    EXPECT_NEAR(volumeProbe.Count("TriggerStay"), 19, 2);
    EXPECT_NEAR(runner.transform().position().z, 7.0f, 1e-3f) << "a trigger does not slow the body";
}

TEST_F(ContactsTest, LayersTheMatrixExcludesNeitherCollideNorTrigger) {
    constexpr int kZones = 9;
    LayerMask::SetLayerName(kZones, "Zones");
    BoxCollider& volume = Volume("Volume", {0.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 1.0f});
    volume.sceneObject().SetLayer(kZones);
    auto& probe = volume.sceneObject().AddComponent<ContactProbe>();
    BoxCollider& wall = Box("Wall", {0.0f, 1.0f, 3.0f}, {2.0f, 2.0f, 0.5f});
    wall.sceneObject().SetLayer(kZones);
    Physics::IgnoreLayerCollision(LayerMask::Character, kZones);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(kZones, LayerMask::Character));
    Rigidbody& runner = Runner();
    auto& runnerProbe = runner.sceneObject().AddComponent<ContactProbe>();

    Step(100);

    EXPECT_TRUE(probe.messages.empty());
    EXPECT_TRUE(runnerProbe.messages.empty());
    EXPECT_NEAR(runner.transform().position().z, 7.0f, 1e-3f) << "the wall was passed through";

    // Allowed again: the next run is stopped by the wall and reports it.
    Physics::IgnoreLayerCollision(LayerMask::Character, kZones, false);
    runner.SetPosition({0.0f, 1.0f, -3.0f});
    runner.SetVelocity({0.0f, 0.0f, 5.0f});
    Step(80);
    EXPECT_EQ(probe.Count("TriggerEnter"), 1);
    EXPECT_EQ(runnerProbe.Count("CollisionEnter"), 1);
    EXPECT_LT(runner.transform().position().z, 2.5f);
}

// A ghost object's pair list would report the overlap of bounding boxes: a volume turned 45 degrees
// has a bounding box far wider than itself.
TEST_F(ContactsTest, TriggersFollowTheShapeNotItsBoundingBox) {
    BoxCollider& volume = Volume("Volume", {0.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
    volume.transform().SetRotation(Quaternion::Euler(0.0f, 45.0f, 0.0f));
    auto& probe = volume.sceneObject().AddComponent<ContactProbe>();
    // Seen from above it is a diamond |x| + |z| <= 1.41 inside the square bounding box |x|, |z| <= 1.41.
    // A small ball rising through (1.2, 1.2) crosses the bounding box only, 0.7 away from the box.
    Rigidbody& ball = Ball("Ball", {1.2f, -2.0f, 1.2f}, 0.1f);
    ball.SetUseGravity(false);
    ball.SetVelocity({0.0f, 5.0f, 0.0f});
    Step(60);
    EXPECT_TRUE(probe.messages.empty()) << probe.messages.front();

    ball.SetPosition({0.6f, -2.0f, 0.6f});  // inside the diamond
    Step(60);
    EXPECT_EQ(probe.Count("TriggerEnter"), 1);
    EXPECT_EQ(probe.Count("TriggerExit"), 1);
}

TEST_F(ContactsTest, LandingOnAndLeavingAFloor) {
    BoxCollider& floor = Floor();
    auto& floorProbe = floor.sceneObject().AddComponent<ContactProbe>();
    Rigidbody& ball = Ball("Ball", {0.0f, 1.5f, 0.0f}, 0.5f);
    auto& ballProbe = ball.sceneObject().AddComponent<ContactProbe>();

    Step(60);
    ASSERT_EQ(ballProbe.Count("CollisionEnter"), 1);
    EXPECT_GT(ballProbe.Count("CollisionStay"), 10);
    EXPECT_EQ(ballProbe.Count("CollisionExit"), 0);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);

    // Seen from the ball, the normal points up from the floor and the floor is static.
    const Collision& landing = ballProbe.collisions.front();
    EXPECT_EQ(landing.collider(), &floor);
    EXPECT_EQ(landing.rigidbody(), nullptr);
    ASSERT_GT(landing.contactCount(), 0);
    EXPECT_NEAR(landing.GetContact(0).normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(landing.GetContact(0).point.y, 0.0f, 0.05f);  // midway, while the fall sinks in
    EXPECT_EQ(landing.GetContact(0).thisCollider.Get(), ball.GetComponent<SphereCollider>());
    EXPECT_GT(landing.relativeVelocity().y, 1.0f) << "the floor comes up at the falling ball";
    EXPECT_GT(landing.impulse().y, 0.0f);
    EXPECT_THROW((void)landing.GetContact(landing.contactCount()), std::out_of_range);
    // Seen from the floor, everything is mirrored.
    const Collision& mirrored = floorProbe.collisions.front();
    EXPECT_EQ(floorProbe.messages.front(), "CollisionEnter:Ball");
    EXPECT_EQ(mirrored.rigidbody(), &ball);
    ASSERT_GT(mirrored.contactCount(), 0);
    EXPECT_NEAR(mirrored.GetContact(0).normal.y, -1.0f, 1e-3f);

    ball.SetVelocity({0.0f, 6.0f, 0.0f});
    Step(10);
    EXPECT_EQ(ballProbe.Count("CollisionExit"), 1);
    EXPECT_EQ(ballProbe.Folded().back(), "CollisionExit:Floor");
    EXPECT_EQ(ballProbe.collisions.back().contactCount(), 0);
    EXPECT_EQ(floorProbe.Count("CollisionExit"), 1);
}

// Messages reach both objects, and the object carrying the body when the collider is on a child.
TEST_F(ContactsTest, ChildColliderReportsToItsObjectAndToTheBody) {
    Volume("Volume", {0.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 1.0f});
    SceneObject& root = SceneObject::Create("Runner");
    root.transform().SetPosition({0.0f, 1.0f, -3.0f});
    auto& rootProbe = root.AddComponent<ContactProbe>();
    Rigidbody& body = root.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    SceneObject& child = SceneObject::Create("Feet", &root.transform());
    auto& childProbe = child.AddComponent<ContactProbe>();
    SphereCollider& feet = child.AddComponent<SphereCollider>();
    feet.SetRadius(0.3f);
    EXPECT_EQ(feet.attachedRigidbody(), &body);
    body.SetVelocity({0.0f, 0.0f, 5.0f});

    Step(100);

    const Strings expected{"TriggerEnter:Volume", "TriggerStay:Volume", "TriggerExit:Volume"};
    EXPECT_EQ(childProbe.Folded(), expected);
    EXPECT_EQ(rootProbe.Folded(), expected);
    EXPECT_NEAR(child.transform().position().z, 7.0f, 1e-3f) << "the child moves with the body";
}

// Pairs are delivered in the creation order of their colliders, whatever Bullet's pair cache does.
TEST_F(ContactsTest, SeveralPairsArriveInCreationOrder) {
    BoxCollider& first = Volume("First", {0.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 1.0f});
    Volume("Second", {0.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 1.0f});
    Volume("Third", {0.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 1.0f});
    Rigidbody& runner = Runner();
    auto& probe = runner.sceneObject().AddComponent<ContactProbe>();
    Step(100);
    ASSERT_GE(probe.messages.size(), 6u);
    EXPECT_EQ((Strings{probe.messages.begin(), probe.messages.begin() + 3}),
              (Strings{"TriggerEnter:First", "TriggerEnter:Second", "TriggerEnter:Third"}));
    EXPECT_EQ((Strings{probe.messages.end() - 3, probe.messages.end()}),
              (Strings{"TriggerExit:First", "TriggerExit:Second", "TriggerExit:Third"}));

    // Switching a volume off while the body is inside makes it leave at once.
    probe.messages.clear();
    runner.SetPosition({0.0f, 1.0f, 0.0f});
    runner.SetVelocity({});
    Step(2);
    first.SetEnabled(false);
    Step(1);
    EXPECT_EQ(probe.Count("TriggerExit"), 1);
    EXPECT_EQ(probe.messages.back(), "TriggerStay:Third");
}

// Moving a trigger's transform moves the volume: it can be brought onto a body and taken away.
TEST_F(ContactsTest, AMovedVolumeFindsAndLeavesABodyAtRest) {
    BoxCollider& volume = Volume("Volume", {10.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
    auto& probe = volume.sceneObject().AddComponent<ContactProbe>();
    Rigidbody& ball = Ball("Ball", {0.0f, 1.0f, 0.0f});
    ball.SetIsKinematic(true);
    Step(5);
    EXPECT_TRUE(probe.messages.empty());
    volume.transform().SetPosition({0.0f, 1.0f, 0.0f});
    Step(5);
    EXPECT_EQ(probe.Folded(), (Strings{"TriggerEnter:Ball", "TriggerStay:Ball"}));
    volume.transform().SetPosition({0.0f, 1.0f, 10.0f});
    Step();
    EXPECT_EQ(probe.messages.back(), "TriggerExit:Ball");
}

// A volume whose object is scaled keeps reaching exactly as far as its new size, however often the
// scale changes (a collectable shrinking away changes it every step): grown onto a body at rest it
// finds it, shrunk back it lets it go, grown again it finds it again. Every kind of shape, static
// and following a body, and a box small enough that its margin is no longer Bullet's default.
TEST_F(ContactsTest, AScaledVolumeReachesAsFarAsItsScale) {
    enum class Kind { Sphere, Box, SmallBox, Capsule };
    struct Case {
        const char* name;
        Kind kind;
        bool onBody;
        float small;  // a scale at which the volume misses the ball; at 2 it reaches it
    };
    const Case cases[] = {
        {"sphere", Kind::Sphere, false, 1.0f},          {"box", Kind::Box, false, 1.0f},
        {"small box", Kind::SmallBox, false, 0.05f},    {"capsule", Kind::Capsule, false, 1.0f},
        {"sphere on a body", Kind::Sphere, true, 1.0f}, {"box on a body", Kind::Box, true, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& volume = SceneObject::Create("Volume");
        volume.transform().SetPosition({0.0f, 1.0f, 0.0f});
        Collider* collider = nullptr;
        switch (c.kind) {
            case Kind::Sphere: {
                auto& sphere = volume.AddComponent<SphereCollider>();
                sphere.SetRadius(1.0f);
                collider = &sphere;
                break;
            }
            case Kind::Box:
            case Kind::SmallBox: {
                auto& box = volume.AddComponent<BoxCollider>();
                box.SetSize({2.0f, 2.0f, 2.0f});
                collider = &box;
                break;
            }
            case Kind::Capsule: {
                auto& capsule = volume.AddComponent<CapsuleCollider>();
                capsule.SetRadius(1.0f);
                capsule.SetHeight(4.0f);
                collider = &capsule;
                break;
            }
        }
        collider->SetIsTrigger(true);
        auto& probe = volume.AddComponent<ContactProbe>();
        SceneObject* holder = nullptr;
        if (c.onBody) {
            holder = &SceneObject::Create("Holder");
            holder->transform().SetPosition({0.0f, 1.0f, 0.0f});
            holder->AddComponent<Rigidbody>().SetIsKinematic(true);
            volume.transform().SetParent(&holder->transform());
        }
        // The ball's surface is 1.25 from the volume's centre (0.0625 for the small box).
        const float gap = c.kind == Kind::SmallBox ? 0.1f : 1.5f;
        Rigidbody& ball = Ball("Ball", {gap, 1.0f, 0.0f}, c.kind == Kind::SmallBox ? 0.0375f : 0.25f);
        ball.SetIsKinematic(true);
        const float big = c.kind == Kind::SmallBox ? 0.1f : 2.0f;
        volume.transform().SetLocalScale(Vector3::one() * c.small);
        Step(2);
        EXPECT_EQ(probe.Count("TriggerEnter"), 0);
        for (int round = 1; round <= 3; ++round) {
            volume.transform().SetLocalScale(Vector3::one() * big);
            Step(2);
            EXPECT_EQ(probe.Count("TriggerEnter"), round) << "grown, round " << round;
            volume.transform().SetLocalScale(Vector3::one() * c.small);
            Step(2);
            EXPECT_EQ(probe.Count("TriggerExit"), round) << "shrunk, round " << round;
        }
        SceneObject::DestroyImmediate(ball.sceneObject());
        SceneObject::DestroyImmediate(holder ? *holder : volume);
        Step();
    }
}

// A static volume that changes size step after step, then rests, then changes again (a collectable
// shrinking away, one after another along a level) takes no new block once it has done so once:
// its bounds move in place instead of its leaving the broadphase's tree of still objects and coming
// back. It still meets the body it grows onto, every time.
TEST_F(ContactsTest, AStaticVolumeResizedAgainAndAgainTakesNoNewBlocks) {
    BoxCollider& volume = Volume("Volume", {0.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
    auto& probe = volume.sceneObject().AddComponent<ContactProbe>();
    probe.messages.reserve(256);
    Rigidbody& ball = Ball("Ball", {1.5f, 1.0f, 0.0f}, 0.25f);
    ball.SetIsKinematic(true);
    Step(3);
    auto cycle = [&] {
        for (int i = 0; i <= 10; ++i) {  // grows onto the ball, then shrinks off it, a step each
            const auto at = static_cast<float>(i);
            volume.transform().SetLocalScale(Vector3::one() *
                                             (i <= 5 ? 1.0f + 0.2f * at : 2.0f - 0.3f * (at - 5.0f)));
            Step();
        }
        Step(4);  // at rest: long enough for a moved object to have gone back among the still ones
    };
    cycle();
    EXPECT_EQ(probe.Count("TriggerEnter"), 1);
    const std::uint64_t before = detail::PoolAllocationCount();
    for (int round = 2; round <= 4; ++round) {
        cycle();
        EXPECT_EQ(probe.Count("TriggerEnter"), round);
        EXPECT_EQ(probe.Count("TriggerExit"), round);
    }
    EXPECT_EQ(detail::PoolAllocationCount(), before);
}

// Many touching pairs at once, more than any small table holds, and colliders leaving from the
// middle of the world's lists: every pair is still matched to its own previous step.
TEST_F(ContactsTest, ManyPairsStayMatchedAsCollidersComeAndGo) {
    constexpr int kCount = 150;
    std::vector<ContactProbe*> probes;
    std::vector<BoxCollider*> volumes;
    for (int i = 0; i < kCount; ++i) {
        const Vector3 at{static_cast<float>(i % 15) * 4.0f, 1.0f, static_cast<float>(i / 15) * 4.0f};
        volumes.push_back(&Volume(Numbered("Volume", i), at, {2.0f, 2.0f, 2.0f}));
        Rigidbody& ball = Ball(Numbered("Ball", i), at, 0.25f);
        ball.SetUseGravity(false);
        probes.push_back(&ball.sceneObject().AddComponent<ContactProbe>());
    }
    Step(3);
    for (int i = 0; i < kCount; i += 7) {
        Object::Destroy(volumes[static_cast<std::size_t>(i)]->sceneObject());
    }
    Step(3);
    for (int i = 0; i < kCount; ++i) {
        // A destroyed volume goes at the end of the frame after the request (one more stay) and
        // its pairs vanish without an exit, since it can no longer be named.
        const std::string volume = Numbered("Volume", i);
        const ContactProbe& probe = *probes[static_cast<std::size_t>(i)];
        EXPECT_EQ(probe.Folded(),
                  (Strings{std::string("TriggerEnter:") + volume, std::string("TriggerStay:") + volume}))
            << i;
        EXPECT_EQ(probe.Count("TriggerStay"), i % 7 == 0 ? 3 : 5) << i;
    }
    EXPECT_EQ(PhysicsWorld::Current().colliderCount(), 2 * kCount - (kCount + 6) / 7);
}

// A static floor moved onto a layer the body's layer ignores lets the body fall through: the
// world hears of the layer change without polling every static collider.
TEST_F(ContactsTest, AStaticColliderChangingLayerStopsColliding) {
    BoxCollider& floor = Floor();
    Rigidbody& ball = Ball("Ball", {0.0f, 0.5f, 0.0f});
    ball.sceneObject().SetLayer(LayerMask::Character);
    Step(20);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f) << "rests on the floor";
    Physics::IgnoreLayerCollision(LayerMask::Character, 9);
    floor.sceneObject().SetLayer(9);
    Step(20);
    EXPECT_LT(ball.transform().position().y, 0.0f) << "fell through";
}

TEST_F(ContactsTest, DestroyingACollidingObjectInItsOwnMessageIsSafe) {
    class SelfDestruct : public Behaviour {
    public:
        void OnCollisionEnter(const Collision&) override { Object::DestroyImmediate(&sceneObject()); }
    };
    Floor();
    Rigidbody& ball = Ball("Ball", {0.0f, 1.0f, 0.0f}, 0.5f);
    ball.sceneObject().AddComponent<SelfDestruct>();
    Ref<Rigidbody> ref(&ball);
    Step(60);
    EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace canopy::testing
