#pragma once
// BulletWorld: the Bullet side of PhysicsWorld, the adapter that physics_world.cpp drives. It
// owns Bullet's world and the states of our colliders and bodies; its parts each own one concern:
// joining and leaving (membership.h), the broadphase's fixed set (fixed_set.h), bodies
// (body_builder.h), contacts (contact_reader.h) and the sync around a step (step_sync.h).
//
// Every collider owns its Bullet shape. A static collider or a trigger volume also owns a Bullet
// collision object of its own, kept out of the world's object list (fixed_set.h); the colliders
// of a rigid body are part of the body's shape (body_builder.h).

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/math/vector3.h"
#include "platform/physics/bullet/body_builder.h"
#include "platform/physics/bullet/contact_reader.h"
#include "platform/physics/bullet/dynamics_world.h"
#include "platform/physics/bullet/fixed_set.h"
#include "platform/physics/bullet/membership.h"
#include "platform/physics/bullet/object_state.h"
#include "platform/physics/bullet/step_sync.h"

namespace canopy::detail {

class BulletWorld {
public:
    BulletWorld();
    ~BulletWorld();
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    btDefaultCollisionConfiguration config;
    ContactReader::Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<ColliderState>> colliders;
    std::vector<std::unique_ptr<BodyState>> bodies;
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    float dampingStep = 0.02f;  // the step the bodies' damping was worked out for
    std::vector<const btCollisionObject*> rayScratch;
    FixedSetScratch fixedScratch;  // the reused buffers of the fixed set's batches

    ContactReader contacts{*this, dispatcher, world};
    Membership membership{*this};
    BodyBuilder bodyBuilder{*this};
    StepSync sync{*this};
};

}  // namespace canopy::detail
