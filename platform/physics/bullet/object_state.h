#pragma once
// What the world keeps for each collider and rigid body beside their Bullet objects, and the one
// door to the components' fields the world sets (PhysicsLinks).

#include <btBulletDynamicsCommon.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/object_pool.h"
#include "platform/math/vector3.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace canopy::detail {

struct BodyState;

// The user pointer of every Bullet object of ours.
struct ObjectTag {
    // Made and freed with their colliders and bodies, by the scene: from the pool's physics arena,
    // beside the Bullet objects they hold, which the physics passes read with them.
    static void* operator new(std::size_t size) { return PoolAllocate(size, PoolArena::kPhysics); }
    static void operator delete(void* block, std::size_t size) noexcept {
        PoolFree(block, size, PoolArena::kPhysics);
    }
    bool isBody = false;
};

struct ColliderState : ObjectTag {
    Collider* collider = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    ColliderShape dims;
    ColliderShape made;  // the dims `shape` was made with; its local scaling carries it to `dims`
    Vector3 scale{1.0f, 1.0f, 1.0f};
    // Own object: static colliders and triggers (also triggers on a body).
    std::unique_ptr<btCollisionObject> object;
    BodyState* body = nullptr;
    btTransform local = btTransform::getIdentity();  // placement in the body's frame
    std::uint32_t version = 0;
    int layer = 0;
    bool watched = false;  // static: its transform tells the world when it moves
    bool listed = false;  // own object in the Bullet world's list (a body's trigger), not only the broadphase
    std::size_t index = 0;  // in the world's collider list
    // Own object made but not yet in the Bullet world: it joins at the next step or query.
    bool pending = false;
    std::size_t pendingIndex = 0;  // in the world's pending list
};

struct BodyState : ObjectTag {
    Rigidbody* rb = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCollisionShape> shape;  // compound, or empty for a body without colliders
    bool direct = false;                      // the body uses its only collider's shape, not the compound
    std::vector<ColliderState*> colliders;    // compound children, in child order
    std::vector<ColliderState*> triggers;     // trigger volumes that follow the body
    std::uint32_t writtenVersion = 0;         // the transform version our own write-back produced
    Vector3 scale{1.0f, 1.0f, 1.0f};
    Vector3 preStepVelocity{};
    std::uint32_t layers = 0;  // layers of the body's colliders, for the pair filter
    int layer = 0;
    std::size_t index = 0;  // in the world's body list
};

inline ObjectTag* TagOf(const btCollisionObject* o) {
    return static_cast<ObjectTag*>(o->getUserPointer());
}

// The components' fields that only the world sets.
struct PhysicsLinks {
    static ColliderState*& State(Collider& c) { return c.state_; }
    static BodyState*& State(Rigidbody& b) { return b.state_; }
    static Ref<Rigidbody>& AttachedBody(Collider& c) { return c.attachedBody_; }
};

}  // namespace canopy::detail
