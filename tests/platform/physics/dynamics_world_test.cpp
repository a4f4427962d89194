// DynamicsWorld leaves out Bullet's prediction pass for fast bodies when no body asks for it: a
// world of ours must step exactly as Bullet's own does, bit for bit, with and without such a body.
#include "platform/physics/bullet/dynamics_world.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace canopy::testing {
namespace {

// One physics world with everything it points to. Members are destroyed in reverse order, so
// bodies go before the shapes they use, and the world goes before the solver, broadphase,
// dispatcher and configuration whose addresses it holds.
struct Scene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    explicit Scene(bool ours) {
        world = ours ? std::make_unique<detail::DynamicsWorld>(&dispatcher, &broadphase, &solver, &config)
                     : std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
        world->setGravity({0, -9.81f, 0});
    }
    // Bodies are declared after the world and so are freed before it. Taking them out here keeps
    // the world's own destructor from reaching freed bodies.
    ~Scene() {
        for (auto& b : bodies) {
            world->removeRigidBody(b.get());
        }
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Takes ownership of the shape. A mass of 0 makes a static body in Bullet, and its inertia
    // stays zero. The pose is set before the body is added, because adding it computes its bounds
    // in the broadphase from that pose.
    btRigidBody& Add(btCollisionShape* shape, float mass, btVector3 at, btVector3 velocity) {
        shapes.emplace_back(shape);
        btVector3 inertia(0, 0, 0);
        if (mass > 0) {
            shape->calculateLocalInertia(mass, inertia);
        }
        btTransform pose;
        pose.setIdentity();
        pose.setOrigin(at);
        bodies.push_back(std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, shape, inertia)));
        btRigidBody& body = *bodies.back();
        body.setWorldTransform(pose);
        body.setLinearVelocity(velocity);
        world->addRigidBody(&body);
        return body;
    }
};

// Every body's pose, velocities and hit fraction, as bits.
std::vector<unsigned char> State(const Scene& s) {
    std::vector<unsigned char> out;
    auto put = [&out](const void* p, std::size_t n) {
        const auto* c = static_cast<const unsigned char*>(p);
        out.insert(out.end(), c, c + n);
    };
    for (const auto& b : s.bodies) {
        const btTransform& t = b->getWorldTransform();
        put(&t.getOrigin(), sizeof(btVector3));
        put(&t.getBasis(), sizeof(btMatrix3x3));
        put(&b->getLinearVelocity(), sizeof(btVector3));
        put(&b->getAngularVelocity(), sizeof(btVector3));
        // Returned by value, so it needs a local whose address can be copied from.
        const btScalar hit = b->getHitFraction();
        put(&hit, sizeof hit);
    }
    return out;
}

// Both worlds must be filled by this same function: State compares bodies by position in the list,
// and the solver's result can depend on the order of adding.
void Build(Scene& s, bool fastBodyAsksForPrediction) {
    s.Add(new btBoxShape({20, 0.5f, 20}), 0, {0, -0.5f, 0}, {0, 0, 0});
    s.Add(new btCapsuleShape(0.3f, 1.0f), 1, {0, 2, 0}, {1, 0, 0.5f});
    s.Add(new btSphereShape(0.5f), 2, {0.4f, 4, 0.2f}, {0, -3, 0});
    s.Add(new btBoxShape({0.3f, 0.3f, 0.3f}), 0.5f, {-0.2f, 6, 0.1f}, {0, 0, 0});
    // Thrown at the ground at 3 m a step: with a motion threshold, Bullet sweeps it each step.
    btRigidBody& fast = s.Add(new btSphereShape(0.1f), 0.2f, {2, 3, 0}, {0, -150, 0});
    // A threshold of 0, the default, means no sweep. At 0.05, the 3 m moved in a step is far above
    // it.
    if (fastBodyAsksForPrediction) {
        fast.setCcdMotionThreshold(0.05f);
        fast.setCcdSweptSphereRadius(0.08f);
    }
}

TEST(DynamicsWorldTest, StepsAsBulletsOwnWorldDoes) {
    for (const bool prediction : {false, true}) {
        Scene bullets(false);
        Scene ours(true);
        Build(bullets, prediction);
        Build(ours, prediction);
        for (int step = 0; step < 240; ++step) {
            // With zero substeps allowed, Bullet advances by exactly the time passed in, so each
            // call is one 0.02 s step with no remainder carried over.
            bullets.world->stepSimulation(0.02f, 0, 0.02f);
            ours.world->stepSimulation(0.02f, 0, 0.02f);
            ASSERT_EQ(State(bullets), State(ours)) << "step " << step << (prediction ? ", with" : ", without")
                                                   << " a body that asks for predictive contacts";
        }
    }
}

}  // namespace
}  // namespace canopy::testing
