#pragma once
// PhysicsWorld: the engine module that owns the Bullet world of one engine run.
//
// Each physics step: mirror the transforms that moved since the last step into the world (static
// colliders, triggers, kinematic bodies, teleported bodies), step Bullet once by the fixed step,
// write body placements back to their transforms, then read the contact manifolds and deliver
// trigger and collision messages. No user code runs inside Bullet's callbacks.
//
// Delivery order is stable: pairs go by the creation order of their two colliders (the earlier
// collider's, then the later's), enters, stays and exits interleaved in that order; within a pair the
// earlier collider's receivers hear first (its object, then the object carrying its rigid body), then
// the later's. A pair whose collider is switched off exits at the next step if both colliders still
// exist; a destroyed collider's pairs vanish without messages, since it can no longer be named.
//
// Bullet appears only in physics_world.cpp and in the adapter of physics/bullet/ (bullet_world.h).
// Matching pairs across steps and sending their messages is contact_delivery.h's job. Ray casts use
// Bullet's broadphase to find candidates and then the exact ray–shape tests of ray_shape.h: Bullet's
// narrow-phase ray tests stop short of boxes by a few millimetres (or, with the GJK convex-cast
// flag, by a few ulps) and miss a ray that ends exactly on a surface, and the game's ground test
// sits right on that boundary.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/engine_module.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/physics/raycast_hit.h"

namespace canopy {

class Collider;
class Rigidbody;
enum class ForceMode;

class PhysicsWorld final : public EngineModule {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The current engine's world, created on first use.
    [[nodiscard]] static PhysicsWorld& Current();
    // The current engine's world if there is one already (teardown paths must not create it).
    [[nodiscard]] static PhysicsWorld* Find();

    void OnPhysicsStep(float fixedDeltaTime) override;

    [[nodiscard]] Vector3 gravity() const;
    void SetGravity(Vector3 value);
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
    [[nodiscard]] bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    [[nodiscard]] bool queriesHitTriggers() const { return queriesHitTriggers_; }
    void SetQueriesHitTriggers(bool value) { queriesHitTriggers_ = value; }

    // direction need not be normalised; a zero direction hits nothing.
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask,
                 QueryTriggerInteraction triggers, RaycastHit* nearest, std::vector<RaycastHit>* all);

    // Counts for tests and benchmarks.
    [[nodiscard]] int bodyCount() const;
    [[nodiscard]] int colliderCount() const;

    // --- for Collider and Rigidbody ---
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void ColliderShapeChanged(Collider& c);
    void AddBody(Rigidbody& b);
    void RemoveBody(Rigidbody& b);
    void BodySettingsChanged(Rigidbody& b);
    [[nodiscard]] Vector3 BodyVelocity(const Rigidbody& b) const;
    void SetBodyVelocity(Rigidbody& b, Vector3 v);
    [[nodiscard]] Vector3 BodyAngularVelocity(const Rigidbody& b) const;
    void SetBodyAngularVelocity(Rigidbody& b, Vector3 v);
    void SetBodyPlacement(Rigidbody& b, Vector3 position, Quaternion rotation);
    void AddBodyForce(Rigidbody& b, Vector3 force, ForceMode mode);

    struct Impl;  // the Bullet side (physics/bullet/bullet_world.h)

private:
    std::unique_ptr<Impl> impl_;
    bool queriesHitTriggers_ = true;
};

}  // namespace canopy
