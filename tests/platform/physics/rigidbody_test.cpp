/*
 * Checks how a Rigidbody turns forces, gravity, drag and transform changes into motion, by
 * building small scenes through PhysicsFixture and advancing them with Step. The expected numbers
 * rest on a fixed step of 0.02 s, so ten steps are 0.2 s. Forces are pushed from inside
 * FixedUpdate through the FixedStep component, whose action is filled in after it is added; other
 * changes are made between steps. The last test repeats a whole run after an engine restart and
 * compares the two paths.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "tests/platform/physics/physics_test_support.h"

namespace canopy::testing {
namespace {

class RigidbodyTest : public PhysicsFixture {};

// Runs a callable in FixedUpdate, as gameplay code adds its forces.
class FixedStep : public Behaviour {
public:
    // The lambdas assigned here refer to locals of the code that sets them, so no step may run
    // once those are gone.
    std::function<void()> action;
    void FixedUpdate() override {
        // Calling an empty std::function throws, and a step can run before the action is set.
        if (action) {
            action();
        }
    }
};

TEST_F(RigidbodyTest, ForceModesChangeVelocityByTheirLaw) {
    struct Case {
        ForceMode mode;
        float expectedDeltaVz;  // for a push of 10 on mass 2 over one 0.02 s step
    };
    // The velocity gains are 0.1, 0.2, 5 and 10: only the first two scale with the step, and only
    // Force and Impulse divide by the mass.
    const Case cases[] = {
        {ForceMode::Force, 10.0f / 2.0f * 0.02f},
        {ForceMode::Acceleration, 10.0f * 0.02f},
        {ForceMode::Impulse, 10.0f / 2.0f},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Rigidbody& body = Ball("Body", {0.0f, 0.0f, 0.0f});
        body.SetMass(2.0f);
        body.SetUseGravity(false);
        auto& fixed = body.sceneObject().AddComponent<FixedStep>();
        Step();  // FixedUpdate runs from the step after Start
        // Starting at 1 instead of 0 shows that a push adds to the velocity and does not replace
        // it.
        body.SetVelocity({0.0f, 0.0f, 1.0f});
        int steps = 0;
        fixed.action = [&] {
            // Pushes in one step only, so that the second step below would reveal a force left
            // over.
            if (steps++ == 0) {
                body.AddForce({0.0f, 0.0f, 10.0f}, c.mode);
            }
        };
        Step();
        EXPECT_NEAR(body.velocity().z, 1.0f + c.expectedDeltaVz, 1e-5f);
        // Continuous forces last for exactly the step that follows: nothing carries over.
        Step();
        EXPECT_NEAR(body.velocity().z, 1.0f + c.expectedDeltaVz, 1e-5f);
        // The body must go before the next case puts one in the same place, and before `steps`,
        // which its action refers to, leaves scope.
        Object::DestroyImmediate(&body.sceneObject());
    }
}

TEST_F(RigidbodyTest, GravitySwitchSurvivesAChangeOfWorldGravity) {
    Rigidbody& falling = Ball("Falling", {0.0f, 10.0f, 0.0f});
    Rigidbody& floating = Ball("Floating", {5.0f, 10.0f, 0.0f});
    floating.SetUseGravity(false);
    Step(10);
    EXPECT_NEAR(falling.velocity().y, -9.81f * 0.2f, 1e-4f);
    EXPECT_EQ(floating.velocity(), Vector3::zero());

    Physics::SetGravity({0.0f, -20.0f, 0.0f});
    Step(10);
    // About -1.962 from the first ten steps and -4 from the next: the speed is kept and only its
    // rate of change is new.
    EXPECT_NEAR(falling.velocity().y, -9.81f * 0.2f - 20.0f * 0.2f, 1e-3f);
    EXPECT_EQ(floating.velocity(), Vector3::zero()) << "switched off stays off";
    EXPECT_EQ(floating.transform().position().y, 10.0f);

    floating.SetUseGravity(true);
    Step(10);
    // From rest, ten steps under the old gravity would give only about -1.962.
    EXPECT_NEAR(floating.velocity().y, -20.0f * 0.2f, 1e-3f) << "switched on follows the new gravity";
}

TEST_F(RigidbodyTest, KinematicAndTeleportedBodiesFollowTheirTransform) {
    Floor();
    Rigidbody& platform = Ball("Platform", {0.0f, 3.0f, 0.0f});
    platform.SetIsKinematic(true);
    Step(10);
    EXPECT_EQ(platform.transform().position().y, 3.0f) << "kinematic bodies do not fall";
    platform.transform().SetPosition({2.0f, 3.0f, 0.0f});
    Step();
    RaycastHit hit;
    // The platform started at x = 0, so a ray down at x = 2 meets it only if its collider followed
    // the transform.
    ASSERT_TRUE(Physics::Raycast({2.0f, 10.0f, 0.0f}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider->name(), "Platform");

    Rigidbody& ball = Ball("Ball", {-3.0f, 0.5f, 0.0f});
    Step(5);
    ball.transform().SetPosition({-3.0f, 5.0f, 0.0f});  // a teleport from outside physics
    Step();
    // One step of falling costs millimetres, so a height near 5 means the body took the new
    // position and did not write its old one back.
    EXPECT_GT(ball.transform().position().y, 4.9f);
    ball.SetVelocity({});
    ball.SetPosition({-6.0f, 2.0f, 0.0f});
    // No step lies between: a position set on the body shows in the transform at once.
    EXPECT_EQ(ball.transform().position(), (Vector3{-6.0f, 2.0f, 0.0f}));
}

// Switching the body off leaves its collider behind as a static one; switching it on adopts it again.
TEST_F(RigidbodyTest, ColliderOutlivesItsBodyAsStatic) {
    Rigidbody& ball = Ball("Ball", {0.0f, 5.0f, 0.0f});
    auto* sphere = ball.GetComponent<SphereCollider>();
    ball.SetEnabled(false);
    EXPECT_EQ(sphere->attachedRigidbody(), nullptr);
    Step(20);
    EXPECT_EQ(ball.transform().position().y, 5.0f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.0f, 10.0f, 0.0f}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider.Get(), sphere);
    EXPECT_EQ(hit.rigidbody(), nullptr);

    ball.SetEnabled(true);
    EXPECT_EQ(sphere->attachedRigidbody(), &ball);
    Step(20);
    EXPECT_LT(ball.transform().position().y, 5.0f);
    ASSERT_TRUE(Physics::Raycast({0.0f, 10.0f, 0.0f}, Vector3::down(), hit));
    EXPECT_EQ(hit.rigidbody(), &ball);
}

TEST_F(RigidbodyTest, DragSlowsByItsLaw) {
    Rigidbody& body = Ball("Body", {});
    body.SetUseGravity(false);
    body.SetDrag(5.0f);
    body.SetVelocity({0.0f, 0.0f, 10.0f});
    Step();
    // 10 / 1.1 is about 9.091; multiplying by 1 - 0.1 would give 9.0, well outside the tolerance.
    EXPECT_NEAR(body.velocity().z, 10.0f / (1.0f + 5.0f * 0.02f), 1e-3f);
}

// The same inputs give the same positions, bit for bit.
TEST_F(RigidbodyTest, TwoIdenticalRunsGiveIdenticalPositions) {
    auto run = [this] {
        Floor();
        for (int i = 0; i < 10; ++i) {
            Box("Crate" + std::to_string(i), {static_cast<float>(i) - 5.0f, 0.25f, 3.0f + 0.5f * i},
                {0.8f, 0.5f, 0.8f});
        }
        SceneObject& runner = SceneObject::Create("Runner");
        runner.transform().SetPosition({0.0f, 1.5f, 0.0f});
        CapsuleCollider& capsule = runner.AddComponent<CapsuleCollider>();
        capsule.SetHeight(1.8f);
        capsule.SetRadius(0.3f);
        Rigidbody& body = runner.AddComponent<Rigidbody>();
        body.SetConstraints(RigidbodyConstraints::FreezeRotation);
        auto& fixed = runner.AddComponent<FixedStep>();
        int step = 0;
        fixed.action = [&] {
            body.AddForce({std::sin(step * 0.1f) * 30.0f, 0.0f, 12.0f});
            if (++step % 40 == 0) {
                body.AddForce({0.0f, 5.0f, 0.0f}, ForceMode::Impulse);
            }
        };
        std::vector<Vector3> trace;
        for (int i = 0; i < 300; ++i) {
            Step();
            trace.push_back(body.transform().position());
        }
        return trace;
    };
    const std::vector<Vector3> first = run();
    // The second run needs a fresh world, and the first runner's action still refers to locals of
    // the finished call.
    RestartEngine();
    const std::vector<Vector3> second = run();
    ASSERT_EQ(first.size(), second.size());
    // Comparing bytes leaves no tolerance: a difference in the last bit of one float fails.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(Vector3)), 0);
    EXPECT_GT(first.back().z, 3.0f) << "the runner actually moved";
}

}  // namespace
}  // namespace canopy::testing
