// BM_PhysicsStep watches the cost of one physics step of a level-sized world (one dynamic capsule
// running over 300 static boxes through 60 trigger volumes, contacts delivered to components) and
// that a steady step makes no heap allocation (allocs_per_step must stay 0).
// BM_PhysicsStepRawBullet steps the same world through Bullet directly, reading the manifolds the
// way a hand-written loop would: the engine's step should cost at most 1.3 times as much.
// BM_ScaledVolumeStep: a step in which a trigger volume's scale has changed, as a collectable's does
// every step while it shrinks away, a body inside it: its shape is resized where it is, so
// allocs_per_step must stay 0 here too.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "bench/alloc_counter.h"
#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace {

constexpr float kStep = 0.02f;
constexpr int kRows = 100;  // boxes along the track
constexpr int kLanes = 3;   // boxes across it
constexpr int kVolumes = 60;
constexpr float kTrackEnd = 95.0f;

canopy::Vector3 BoxPosition(int i) {
    return {static_cast<float>(i % kLanes) - 1.0f, -0.5f, static_cast<float>(i / kLanes)};
}
canopy::Vector3 VolumePosition(int i) {
    return {0.0f, 1.0f, 1.0f + 1.5f * static_cast<float>(i)};
}

class TriggerCounter final : public canopy::Behaviour {
public:
    void OnTriggerEnter(canopy::Collider&) override { ++enters; }
    void OnCollisionStay(const canopy::Collision&) override { ++stays; }
    int enters = 0;
    int stays = 0;
};

void BM_PhysicsStep(benchmark::State& state) {
    canopy::Log::SetConsoleEnabled(false);
    canopy::Engine engine;
    for (int i = 0; i < kRows * kLanes; ++i) {
        canopy::SceneObject& o = canopy::SceneObject::Create("Ground");
        o.transform().SetPosition(BoxPosition(i));
        o.AddComponent<canopy::BoxCollider>();
    }
    for (int i = 0; i < kVolumes; ++i) {
        canopy::SceneObject& o = canopy::SceneObject::Create("Zone");
        o.transform().SetPosition(VolumePosition(i));
        auto& box = o.AddComponent<canopy::BoxCollider>();
        box.SetSize({3.0f, 2.0f, 0.5f});
        box.SetIsTrigger(true);
    }
    canopy::SceneObject& runner = canopy::SceneObject::Create("Runner");
    runner.transform().SetPosition({0.0f, 0.9f, 0.0f});
    auto& capsule = runner.AddComponent<canopy::CapsuleCollider>();
    capsule.SetRadius(0.3f);
    capsule.SetHeight(1.8f);
    auto& counter = runner.AddComponent<TriggerCounter>();
    auto& body = runner.AddComponent<canopy::Rigidbody>();
    body.SetConstraints(canopy::RigidbodyConstraints::FreezeRotation);
    engine.Frame(1.0 / 60.0);  // everything awake and started

    canopy::PhysicsWorld& world = canopy::PhysicsWorld::Current();
    auto step = [&] {
        if (runner.transform().position().z > kTrackEnd) {
            body.SetPosition({0.0f, 0.9f, 0.0f});
        }
        const canopy::Vector3 v = body.velocity();
        body.SetVelocity({0.0f, v.y, 5.0f});
        world.OnPhysicsStep(kStep);
    };
    for (int i = 0; i < 2000; ++i) {  // one full lap: every pair and buffer has been seen
        step();
    }
    canopy::bench::RunFramesCountingAllocations(
        state, [&](std::uint64_t) { step(); }, "allocs_per_step");
    state.counters["trigger_enters"] = counter.enters;
}
BENCHMARK(BM_PhysicsStep);

void BM_ScaledVolumeStep(benchmark::State& state) {
    canopy::Log::SetConsoleEnabled(false);
    canopy::Engine engine;
    canopy::SceneObject& collectable = canopy::SceneObject::Create("Collectable");
    auto& sphere = collectable.AddComponent<canopy::SphereCollider>();
    sphere.SetRadius(1.0f);
    sphere.SetIsTrigger(true);
    canopy::SceneObject& runner = canopy::SceneObject::Create("Runner");
    runner.AddComponent<canopy::SphereCollider>().SetRadius(0.25f);
    runner.AddComponent<TriggerCounter>();
    auto& body = runner.AddComponent<canopy::Rigidbody>();
    body.SetIsKinematic(true);
    engine.Frame(1.0 / 60.0);

    canopy::PhysicsWorld& world = canopy::PhysicsWorld::Current();
    int n = 0;
    auto step = [&] {
        // Never the same scale twice in a row, never small enough to let the runner go.
        const float scale = 0.5f + 0.001f * static_cast<float>(n++ % 500);
        collectable.transform().SetLocalScale({scale, scale, scale});
        world.OnPhysicsStep(kStep);
    };
    for (int i = 0; i < 1000; ++i) {
        step();
    }
    canopy::bench::RunFramesCountingAllocations(
        state, [&](std::uint64_t) { step(); }, "allocs_per_step");
}
BENCHMARK(BM_ScaledVolumeStep);

void BM_PhysicsStepRawBullet(benchmark::State& state) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setForceUpdateAllAabbs(false);  // what anyone with many static objects does
    world.setGravity(btVector3(0, -9.81f, 0));

    btBoxShape groundShape(btVector3(0.5f, 0.5f, 0.5f));
    btBoxShape volumeShape(btVector3(1.5f, 1.0f, 0.25f));
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    auto add = [&](btCollisionShape* shape, canopy::Vector3 p, int flags) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        o->setCollisionFlags(flags);
        o->forceActivationState(ISLAND_SLEEPING);  // as the engine does: no bounds refresh per step
        world.addCollisionObject(o.get());
        objects.push_back(std::move(o));
    };
    for (int i = 0; i < kRows * kLanes; ++i) {
        add(&groundShape, BoxPosition(i), btCollisionObject::CF_STATIC_OBJECT);
    }
    for (int i = 0; i < kVolumes; ++i) {
        add(&volumeShape, VolumePosition(i),
            btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
    btCapsuleShape capsule(0.3f, 1.2f);
    btVector3 inertia;
    capsule.calculateLocalInertia(1.0f, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &capsule, inertia);
    info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(0, 0.9f, 0));
    btRigidBody body(info);
    body.setAngularFactor(btVector3(0, 0, 0));
    body.forceActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(&body);

    int touching = 0;
    auto step = [&] {
        if (body.getWorldTransform().getOrigin().z() > kTrackEnd) {
            btTransform t(btQuaternion::getIdentity(), btVector3(0, 0.9f, 0));
            body.setWorldTransform(t);
            body.setInterpolationWorldTransform(t);
        }
        const btVector3 v = body.getLinearVelocity();
        body.setLinearVelocity(btVector3(0, v.y(), 5.0f));
        world.stepSimulation(kStep, 0, kStep);
        for (int m = 0, n = dispatcher.getNumManifolds(); m < n; ++m) {
            btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
            for (int i = 0; i < manifold->getNumContacts(); ++i) {
                touching += manifold->getContactPoint(i).getDistance() <= 0.0f ? 1 : 0;
            }
        }
    };
    for (int i = 0; i < 2000; ++i) {
        step();
    }
    for (auto _ : state) {
        step();
    }
    benchmark::DoNotOptimize(touching);
    for (auto& o : objects) {
        world.removeCollisionObject(o.get());
    }
    world.removeRigidBody(&body);
}
BENCHMARK(BM_PhysicsStepRawBullet);

}  // namespace
