// The Bullet adapter: with fixed_set.cpp (its batch work on the broadphase), the only file
// that includes Bullet.
//
// Every collider owns its Bullet shape. A static collider or a trigger volume also owns a Bullet
// collision object of its own; the non-trigger colliders of a rigid body are the children of the
// body's compound shape, in the order of the body's collider list, so that a contact point's child
// index names the collider it touched. A trigger on a rigid body keeps its own object (a compound
// child cannot be switched out of the contact response alone) and follows the body.
//
// Collisions are read from the dispatcher's manifolds after the step. Trigger overlaps are taken
// from the narrow phase's own results during the step (a near callback of ours records every fresh
// point with a real overlap, distance ≤ 0): not the mere overlap of bounding boxes that a ghost
// object's pair list would give, nor a manifold's persistent points, which lag behind a body that has
// just left. Both go to the contact delivery (contact_delivery.h), which matches them against the
// previous step's pairs and sends the messages after the step.
//
// Static colliders and triggers are put to sleep in Bullet, so that it does not refresh their bounds
// every step; their transforms tell the world when they move (TransformWatcher) and the next step
// refreshes just those.
//
// Own objects join the Bullet world in batches, at the next step or query, in a shuffled order.
// btDbvt inserts a leaf beside the nearest one and never rebalances on insertion, so a level's
// colliders added in their layout order (each one beyond the last) grow a tree as deep as it is
// long: every later insert, move to the broadphase's fixed set and removal then walks that spine,
// and a scene load or unload costs the square of its size. Inserted in a random order the same
// leaves make a tree of logarithmic depth. The shuffle has a fixed seed, so runs stay repeatable;
// contact delivery orders pairs by collider creation, never by Bullet's order. A batch of static
// objects as large as the fixed set itself (a scene loading, being laid out, unloading) skips the
// one-at-a-time walks altogether and rebuilds the set's tree (fixed_set.h). Rejected: a
// broadphase of our own for static colliders (a second pair cache to keep in step with Bullet's).

#include "platform/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/guarded_call.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/core/object_pool.h"
#include "platform/core/prefetch.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/physics/bullet_memory.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/contact_delivery.h"
#include "platform/physics/fixed_set.h"
#include "platform/physics/physics.h"
#include "platform/physics/ray_shape.h"
#include "platform/physics/rigidbody.h"

namespace canopy {
namespace {

// Before main, so before any Bullet block is made: each is freed by the allocator that made it.
[[maybe_unused]] const bool g_bulletRouted = (detail::RouteBulletMemory(), true);

}  // namespace
namespace detail {

struct BodyState;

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

}  // namespace detail

namespace {

using detail::BodyState;
using detail::ColliderState;
using detail::ObjectTag;

// Unity-style default surface: friction 0.6 combined by average. Bullet multiplies the two
// frictions of a contact, so each surface carries the square root.
constexpr float kFriction = 0.7745967f;
// Points this close count as touching for collision messages (a resting contact jitters around 0).
constexpr float kContactOffset = 0.01f;

btVector3 Bt(Vector3 v) {
    return {v.x, v.y, v.z};
}
Vector3 Vec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion Bt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
Quaternion Quat(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

ObjectTag* TagOf(const btCollisionObject* o) {
    return static_cast<ObjectTag*>(o->getUserPointer());
}

std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& d) {
    std::unique_ptr<btCollisionShape> shape;
    switch (d.kind) {
        case ColliderShape::Kind::Box:
            shape =
                std::make_unique<btBoxShape>(Bt(Vector3::Max(d.halfExtents, Vector3{1e-4f, 1e-4f, 1e-4f})));
            break;
        case ColliderShape::Kind::Sphere:
            shape = std::make_unique<btSphereShape>(std::max(d.radius, 1e-4f));
            break;
        case ColliderShape::Kind::Capsule: {
            const float r = std::max(d.radius, 1e-4f);
            const float h = 2.0f * d.halfSegment;
            if (d.axis == 0) {
                shape = std::make_unique<btCapsuleShapeX>(r, h);
            } else if (d.axis == 2) {
                shape = std::make_unique<btCapsuleShapeZ>(r, h);
            } else {
                shape = std::make_unique<btCapsuleShape>(r, h);
            }
            break;
        }
    }
    return shape;
}

bool IsIdentity(const btTransform& t) {
    const btQuaternion q = t.getRotation();
    return t.getOrigin().length2() == 0.0f && q.x() == 0.0f && q.y() == 0.0f && q.z() == 0.0f;
}

detail::ShapePose ShapePoseOf(const btTransform& t) {
    const btMatrix3x3& basis = t.getBasis();
    detail::ShapePose pose{Vec(t.getOrigin()), {}};
    for (int i = 0; i < 3; ++i) {
        pose.axes[i] = {basis[0][i], basis[1][i], basis[2][i]};  // column i: the shape's axis i
    }
    return pose;
}

bool SameShape(const ColliderShape& a, const ColliderShape& b) {
    return a.kind == b.kind && a.center == b.center && a.halfExtents == b.halfExtents &&
           a.radius == b.radius && a.halfSegment == b.halfSegment && a.axis == b.axis;
}

struct RayCandidates : btBroadphaseRayCallback {
    RayCandidates(const btVector3& from, const btVector3& to, std::vector<const btCollisionObject*>& out)
        : out_(out) {
        btVector3 dir = to - from;
        dir.normalize();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / dir[i];
        }
        m_signs[0] = m_rayDirectionInverse[0] < 0.0f;
        m_signs[1] = m_rayDirectionInverse[1] < 0.0f;
        m_signs[2] = m_rayDirectionInverse[2] < 0.0f;
        m_lambda_max = dir.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        out_.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    std::vector<const btCollisionObject*>& out_;
};

}  // namespace

namespace {

struct PairFilter : btOverlapFilterCallback {
    PhysicsWorld::Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

}  // namespace

struct PhysicsWorld::Impl final : TransformWatcher {
    struct Dispatcher : btCollisionDispatcher {
        using btCollisionDispatcher::btCollisionDispatcher;
        Impl* owner = nullptr;
    };

    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;

    std::vector<std::unique_ptr<ColliderState>> colliders;
    std::vector<std::unique_ptr<BodyState>> bodies;
    std::vector<ColliderState*> pendingAdd;  // own objects waiting to join the world
    // Transforms of static colliders and triggers that moved (or changed layer) since the last
    // step, as they told us: a scene of thousands of static colliders costs nothing while still.
    std::vector<Ref<Transform>> moved;
    std::uint32_t collides[LayerMask::kLayerCount];  // bit j of collides[i]: layers i and j interact
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    float dampingStep = 0.02f;  // the step the bodies' damping was worked out for

    detail::ContactDelivery contacts;
    std::vector<const btCollisionObject*> rayScratch;
    std::vector<std::unique_ptr<btCollisionShape>> retired;  // replaced shapes a body may still use
    // Static objects whose colliders are gone, still in Bullet until the next step or query, so
    // that a scene's worth leaves in one batch. Inert meanwhile: either no tag and a shape of their
    // own, or (when the collider itself went) their state kept in `leavingStates` with no collider,
    // which the pair filter refuses. The latter leaves the object untouched until the batch.
    btEmptyShape inertShape;
    std::vector<std::unique_ptr<btCollisionObject>> leaving;
    std::vector<std::unique_ptr<ColliderState>> leavingStates;
    std::vector<btCollisionObject*> bulkObjects;  // reused buffers of the batch joins and leaves
    detail::FixedSetScratch bulkLeaves;

    Impl() {
        filter.impl = this;
        dispatcher.owner = this;
        dispatcher.setNearCallback(&Impl::NearCallback);
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // Only moved objects need new bounds; we update static ones ourselves when they move.
        world.setForceUpdateAllAabbs(false);
        world.setGravity(Bt(gravity));
        std::fill(std::begin(collides), std::end(collides), ~0u);
    }

    ~Impl() {
        FlushLeaving();
        detail::ReleaseSpares(bulkLeaves);
        for (auto& c : colliders) {
            if (c->watched) {
                c->collider->transform().RemoveWatch();
            }
        }
        for (auto& b : bodies) {
            world.removeRigidBody(b->body.get());
            b->rb->state_ = nullptr;
        }
        for (auto& c : colliders) {
            if (InWorld(*c)) {
                RemoveFromBullet(*c);
            }
            c->collider->state_ = nullptr;
            c->collider->attachedBody_.Reset();
        }
    }

    static std::uint32_t LayerBit(int layer) {
        return layer >= 0 && layer < LayerMask::kLayerCount ? 1u << layer : 0u;
    }
    bool LayersInteract(std::uint32_t m0, std::uint32_t m1) const {
        for (int i = 0; i < LayerMask::kLayerCount; ++i) {
            if ((m0 >> i) & 1u && (collides[i] & m1) != 0) {
                return true;
            }
        }
        return false;
    }

    // The state of a collider that is gone, waiting with its object in `leavingStates`.
    static bool Gone(const ObjectTag& t) {
        return !t.isBody && !static_cast<const ColliderState&>(t).collider;
    }

    // Whether two Bullet objects may produce a trigger or collision at all.
    bool MayInteract(const btCollisionObject* o0, const btCollisionObject* o1) const {
        const ObjectTag* t0 = TagOf(o0);
        const ObjectTag* t1 = TagOf(o1);
        if (!t0 || !t1 || Gone(*t0) || Gone(*t1)) {
            return false;
        }
        auto describe = [](const ObjectTag* t, const BodyState*& body, std::uint32_t& layers, bool& trigger) {
            if (t->isBody) {
                body = static_cast<const BodyState*>(t);
                layers = body->layers;
                trigger = false;
            } else {
                const auto* c = static_cast<const ColliderState*>(t);
                body = c->body;
                layers = LayerBit(c->layer);
                trigger = c->collider->isTrigger();
            }
        };
        const BodyState* b0 = nullptr;
        const BodyState* b1 = nullptr;
        std::uint32_t l0 = 0, l1 = 0;
        bool tr0 = false, tr1 = false;
        describe(t0, b0, l0, tr0);
        describe(t1, b1, l1, tr1);
        if ((!b0 && !b1) || b0 == b1) {
            return false;
        }
        const bool dynamic0 = b0 && !b0->rb->isKinematic();
        const bool dynamic1 = b1 && !b1->rb->isKinematic();
        if (!tr0 && !tr1 && !dynamic0 && !dynamic1) {
            return false;
        }
        return LayersInteract(l0, l1);
    }

    // --- shapes and objects ---

    static ColliderShape DimsFor(const Collider& c, Vector3& scale) {
        scale = c.transform().lossyScale();
        return c.Shape(scale);
    }

    static btTransform PoseOf(const Transform& t, const ColliderShape& dims) {
        const Quaternion r = t.rotation();
        return btTransform(Bt(r), Bt(t.position() + r * dims.center));
    }

    void AddOwnObject(ColliderState& cs) {
        auto obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(cs.shape.get());
        obj->setUserPointer(static_cast<ObjectTag*>(&cs));
        obj->setFriction(kFriction);
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (cs.collider->isTrigger()) {
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        }
        obj->setCollisionFlags(flags);
        // Asleep, Bullet skips it when it refreshes bounds each step; we refresh them when it moves.
        obj->forceActivationState(ISLAND_SLEEPING);
        cs.object = std::move(obj);
        PlaceOwnObject(cs);
        cs.pending = true;
        cs.pendingIndex = pendingAdd.size();
        pendingAdd.push_back(&cs);
        if (!cs.body) {
            cs.watched = true;
            cs.collider->transform().AddWatch(*this);
        }
    }

    void PlaceOwnObject(ColliderState& cs) {
        if (cs.body) {
            cs.object->setWorldTransform(cs.body->body->getWorldTransform() * cs.local);
        } else {
            cs.object->setWorldTransform(PoseOf(cs.collider->transform(), cs.dims));
        }
    }

    // With `stateGoes` the caller parks `cs` in `leavingStates`, where it keeps the object's tag
    // and shape valid: the object itself is not touched here, which a scene's unload would pay a
    // cache miss each for. Returns whether the object waits in `leaving`.
    bool RemoveOwnObject(ColliderState& cs, bool stateGoes = false) {
        if (cs.watched) {
            cs.watched = false;
            cs.collider->transform().RemoveWatch();
        }
        bool waits = false;
        if (cs.pending) {
            DropPending(cs);
        } else if (cs.object && !cs.listed) {
            if (!stateGoes) {
                cs.object->setUserPointer(nullptr);
                cs.object->setCollisionShape(&inertShape);
            }
            leaving.push_back(std::move(cs.object));
            waits = true;
        } else if (cs.object) {
            RemoveFromBullet(cs);
        }
        cs.object.reset();
        return waits;
    }

    // Static objects stay out of the world's list (fixed_set.h); the objects of bodies are in it.
    void RemoveFromBullet(ColliderState& cs) {
        if (cs.listed) {
            world.removeCollisionObject(cs.object.get());
        } else {
            detail::RemoveStatic(broadphase, dispatcher, *cs.object);
        }
        cs.listed = false;
    }

    void AddToBullet(ColliderState& cs) {
        cs.listed = cs.body != nullptr;
        if (cs.listed) {
            world.addCollisionObject(cs.object.get());
        } else {
            detail::AddStatic(broadphase, dispatcher, *cs.object);
        }
    }

    static bool IsBulk(std::size_t batch, int setSize) {
        return batch >= static_cast<std::size_t>(detail::kFixedSetBulkMin) &&
               batch >= static_cast<std::size_t>(setSize);
    }

    void FlushLeaving() {
        if (leaving.empty() && leavingStates.empty()) {
            return;
        }
        // Against what the set holds after they go: a scene unloaded beside a small kept one
        // still leaves in bulk.
        const int staying = broadphase.m_sets[1].m_leaves - static_cast<int>(leaving.size());
        if (IsBulk(leaving.size(), staying)) {
            bulkObjects.clear();
            for (const auto& o : leaving) {
                bulkObjects.push_back(o.get());
            }
            detail::LeaveFixedSet(broadphase, dispatcher, bulkObjects, bulkLeaves);
            bulkObjects.clear();
        } else {
            for (const auto& o : leaving) {
                detail::RemoveStatic(broadphase, dispatcher, *o);
            }
        }
        for (std::size_t i = 0; i < leaving.size(); ++i) {
            if (i + detail::kPrefetchAhead < leaving.size()) {
                detail::PrefetchLine(leaving[i + detail::kPrefetchAhead].get());  // its vtable pointer
            }
            leaving[i].reset();
        }
        leaving.clear();
        for (std::size_t i = 0; i < leavingStates.size(); ++i) {
            // Two stages ahead: the lines of a state its destructor reads, then its shape (the
            // shape's vtable pointer), known once the state has come.
            if (i + detail::kPrefetchAhead < leavingStates.size()) {
                const ColliderState* far = leavingStates[i + detail::kPrefetchAhead].get();
                detail::PrefetchLine(&far->shape);
                detail::PrefetchLine(&far->object);
            }
            if (i + detail::kPrefetchAhead / 2 < leavingStates.size()) {
                detail::PrefetchLine(leavingStates[i + detail::kPrefetchAhead / 2]->shape.get());
            }
            leavingStates[i].reset();
        }
        leavingStates.clear();
    }

    static bool InWorld(const ColliderState& cs) { return cs.object && !cs.pending; }

    void DropPending(ColliderState& cs) {
        // Swap and pop: the list is shuffled before it joins anyway.
        const std::size_t at = cs.pendingIndex;
        pendingAdd[at] = pendingAdd.back();
        pendingAdd[at]->pendingIndex = at;
        pendingAdd.pop_back();
        cs.pending = false;
    }

    // Puts the waiting own objects into the world, in an order that keeps btDbvt shallow (see the
    // top of this file).
    void JoinPending() {
        if (pendingAdd.empty()) {
            return;
        }
        // A batch of static objects as large as the fixed set (a scene loading) builds the set
        // anew, in the order they were made: their Bullet data then lies in the order the scene's
        // later passes over them walk it.
        std::size_t statics = 0;
        for (const ColliderState* cs : pendingAdd) {
            statics += cs->body ? 0 : 1;
        }
        const bool bulk = IsBulk(statics, broadphase.m_sets[1].m_leaves);
        if (!bulk) {
            std::uint32_t seed = 0x9E3779B9u;
            for (std::size_t i = pendingAdd.size() - 1; i > 0; --i) {
                seed ^= seed << 13;
                seed ^= seed >> 17;
                seed ^= seed << 5;
                std::swap(pendingAdd[i], pendingAdd[seed % (i + 1)]);
            }
        }
        bulkObjects.clear();
        bool fixedGrew = false;
        for (ColliderState* cs : pendingAdd) {
            cs->pending = false;
            if (bulk && !cs->body) {
                bulkObjects.push_back(cs->object.get());
                continue;
            }
            AddToBullet(*cs);
            fixedGrew = fixedGrew || !cs->body;
        }
        pendingAdd.clear();
        if (fixedGrew) {
            broadphase.m_fixedleft = broadphase.m_sets[1].m_leaves;  // as Bullet's own move: re-optimise it
        }
        if (bulk) {
            detail::JoinFixedSet(broadphase, bulkObjects, bulkLeaves);
            bulkObjects.clear();
        }
    }

    // The collider's placement in its body's frame.
    static btTransform LocalPose(const ColliderState& cs, const BodyState& bs) {
        if (&cs.collider->sceneObject() == &bs.rb->sceneObject()) {
            return btTransform(btQuaternion::getIdentity(), Bt(cs.dims.center));  // exact, no round trip
        }
        const Transform& bt = bs.rb->transform();
        const Transform& ct = cs.collider->transform();
        const Quaternion inv = Quaternion::Inverse(bt.rotation());
        const Quaternion rel = inv * ct.rotation();
        const Vector3 pos = inv * (ct.position() - bt.position()) + rel * cs.dims.center;
        return btTransform(Bt(rel), Bt(pos));
    }

    void SetMassProps(BodyState& bs) {
        Rigidbody& rb = *bs.rb;
        btRigidBody& body = *bs.body;
        const float mass = rb.isKinematic() ? 0.0f : std::max(rb.mass(), 1e-7f);
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0f) {
            if (bs.colliders.empty()) {
                inertia = btVector3(mass, mass, mass) * 0.4f * 0.25f;  // a sphere of radius 0.5
            } else {
                bs.body->getCollisionShape()->calculateLocalInertia(mass, inertia);
            }
        }
        body.setMassProps(mass, inertia);
        body.updateInertiaTensor();
        const std::uint32_t c = rb.constraints();
        body.setLinearFactor(btVector3(c & RigidbodyConstraints::FreezePositionX ? 0 : 1,
                                       c & RigidbodyConstraints::FreezePositionY ? 0 : 1,
                                       c & RigidbodyConstraints::FreezePositionZ ? 0 : 1));
        body.setAngularFactor(btVector3(c & RigidbodyConstraints::FreezeRotationX ? 0 : 1,
                                        c & RigidbodyConstraints::FreezeRotationY ? 0 : 1,
                                        c & RigidbodyConstraints::FreezeRotationZ ? 0 : 1));
        int flags = btCollisionObject::CF_DYNAMIC_OBJECT;
        if (rb.isKinematic()) {
            flags = btCollisionObject::CF_KINEMATIC_OBJECT;
        }
        body.setCollisionFlags(flags);
        // Sleeping bodies would stop reporting contacts; a runner game has few bodies.
        body.forceActivationState(DISABLE_DEACTIVATION);
        SetDamping(bs);
        ApplyGravitySwitch(bs);
    }

    void SetDamping(BodyState& bs) {
        // Our drag scales the velocity by 1 / (1 + drag × dt) per step; Bullet's damping d scales it
        // by (1 − d)^dt, so d = 1 − (1 / (1 + drag × dt))^(1 / dt).
        auto convert = [this](float drag) {
            if (drag <= 0.0f || dampingStep <= 0.0f) {
                return 0.0f;
            }
            const double f = 1.0 / (1.0 + static_cast<double>(drag) * dampingStep);
            return static_cast<float>(std::clamp(1.0 - std::pow(f, 1.0 / dampingStep), 0.0, 1.0));
        };
        bs.body->setDamping(convert(bs.rb->drag()), convert(bs.rb->angularDrag()));
    }

    void ApplyGravitySwitch(BodyState& bs) {
        btRigidBody& body = *bs.body;
        // The flag keeps the switch when the world's gravity changes later.
        if (bs.rb->useGravity()) {
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(Bt(gravity));
        } else {
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        }
    }

    // Rebuilds the body's compound from its collider list; the body leaves and re-joins the world
    // so that Bullet drops every cached pair of the old shape.
    void RebuildBody(BodyState& bs) {
        const bool inWorld = bs.body->isInWorld();
        if (inWorld) {
            world.removeRigidBody(bs.body.get());
        }
        std::unique_ptr<btCollisionShape> shape;
        bs.layers = LayerBit(bs.layer);
        bs.direct = false;
        if (bs.colliders.empty()) {
            shape = std::make_unique<btEmptyShape>();
        } else if (bs.colliders.size() == 1 && IsIdentity(LocalPose(*bs.colliders[0], bs))) {
            // The usual case, one centred collider: the body takes its shape as it is, which spares
            // Bullet the compound's extra collision pass on every pair.
            ColliderState* cs = bs.colliders[0];
            cs->local = btTransform::getIdentity();
            bs.layers |= LayerBit(cs->layer);
            bs.direct = true;
        } else {
            auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(bs.colliders.size()));
            for (ColliderState* cs : bs.colliders) {
                cs->local = LocalPose(*cs, bs);
                compound->addChildShape(cs->local, cs->shape.get());
                bs.layers |= LayerBit(cs->layer);
            }
            shape = std::move(compound);
        }
        bs.body->setCollisionShape(bs.direct ? bs.colliders[0]->shape.get() : shape.get());
        bs.shape = std::move(shape);
        for (ColliderState* cs : bs.triggers) {
            cs->local = LocalPose(*cs, bs);
            bs.layers |= LayerBit(cs->layer);
        }
        SetMassProps(bs);
        world.addRigidBody(bs.body.get());
        retired.clear();
        if (!bs.rb->useGravity()) {
            bs.body->setGravity(btVector3(0, 0, 0));
        }
    }

    ColliderState* Find(const Collider& c) const { return c.state_; }

    void AttachToBody(ColliderState& cs, BodyState& bs) {
        cs.body = &bs;
        cs.collider->attachedBody_ = Ref<Rigidbody>(bs.rb);
        if (cs.collider->isTrigger()) {
            bs.triggers.push_back(&cs);
            cs.local = LocalPose(cs, bs);
            AddOwnObject(cs);
        } else {
            bs.colliders.push_back(&cs);
        }
    }

    void DetachFromBody(ColliderState& cs) {
        if (!cs.body) {
            return;
        }
        BodyState& bs = *cs.body;
        std::erase(bs.colliders, &cs);
        std::erase(bs.triggers, &cs);
        RemoveOwnObject(cs);
        cs.body = nullptr;
        cs.collider->attachedBody_.Reset();
    }

    // --- contacts ---

    static Collider* ColliderAt(const btCollisionObject* o, int index, Vector3& velocity, bool& dynamic) {
        const ObjectTag* t = TagOf(o);
        if (!t) {
            return nullptr;
        }
        if (t->isBody) {
            const auto* bs = static_cast<const BodyState*>(t);
            velocity = bs->preStepVelocity;
            dynamic = !bs->rb->isKinematic();
            if (bs->colliders.size() == 1) {
                return bs->colliders[0]->collider;  // whatever the index: a direct shape has none
            }
            if (index < 0 || index >= static_cast<int>(bs->colliders.size())) {
                return nullptr;
            }
            return bs->colliders[static_cast<std::size_t>(index)]->collider;
        }
        const auto* cs = static_cast<const ColliderState*>(t);
        velocity = cs->body ? cs->body->preStepVelocity : Vector3{};
        dynamic = false;
        return cs->collider;
    }

    // The pairs of the step about to run start afresh; the last step's become the previous ones.

    // Trigger overlaps come from the narrow phase's fresh results of this step: a manifold keeps
    // points from earlier steps that may lag behind the shapes, so its points would let a volume
    // report a body that has just left it.
    struct TriggerResult : btManifoldResult {
        TriggerResult(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, Impl& owner)
            : btManifoldResult(a, b), impl(owner) {}
        void addContactPoint(const btVector3& normal, const btVector3& point, btScalar depth) override {
            if (depth <= 0.0f) {
                impl.RecordTriggerOverlap(m_body0Wrap->getCollisionObject(), m_index0,
                                          m_body1Wrap->getCollisionObject(), m_index1);
            }
            btManifoldResult::addContactPoint(normal, point, depth);
        }
        Impl& impl;
    };

    void RecordTriggerOverlap(const btCollisionObject* o0, int index0, const btCollisionObject* o1,
                              int index1) {
        Vector3 v0{}, v1{};
        bool dyn0 = false, dyn1 = false;
        Collider* c0 = ColliderAt(o0, index0, v0, dyn0);
        Collider* c1 = ColliderAt(o1, index1, v1, dyn1);
        if (!c0 || !c1 || c0 == c1 || (!c0->isTrigger() && !c1->isTrigger())) {
            return;
        }
        if (!LayersInteract(LayerBit(c0->sceneObject().layer()), LayerBit(c1->sceneObject().layer()))) {
            return;
        }
        bool swapped = false;
        contacts.RecordFor(c0, c1, true, v0, v1, swapped);
    }

    static bool IsTriggerObject(const btCollisionObject* o) {
        const ObjectTag* t = TagOf(o);
        return t && !t->isBody && static_cast<const ColliderState*>(t)->collider->isTrigger();
    }

    // Bullet's default near callback, with our result for the pairs that involve a trigger.
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
        auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (!IsTriggerObject(o0) && !IsTriggerObject(o1)) {
            btCollisionDispatcher::defaultNearCallback(pair, d, info);
            return;
        }
        if (!d.needsCollision(o0, o1)) {
            return;
        }
        btCollisionObjectWrapper w0(nullptr, o0->getCollisionShape(), o0, o0->getWorldTransform(), -1, -1);
        btCollisionObjectWrapper w1(nullptr, o1->getCollisionShape(), o1, o1->getWorldTransform(), -1, -1);
        if (!pair.m_algorithm) {
            pair.m_algorithm = d.findAlgorithm(&w0, &w1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
        }
        if (pair.m_algorithm) {
            TriggerResult result(&w0, &w1, *static_cast<Dispatcher&>(d).owner);
            pair.m_algorithm->processCollision(&w0, &w1, info, &result);
        }
    }

    void RecordContacts() {
        const int manifolds = dispatcher.getNumManifolds();
        for (int m = 0; m < manifolds; ++m) {
            btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
            const int n = manifold->getNumContacts();
            for (int i = 0; i < n; ++i) {
                const btManifoldPoint& p = manifold->getContactPoint(i);
                Vector3 v0{}, v1{};
                bool dyn0 = false, dyn1 = false;
                Collider* c0 = ColliderAt(manifold->getBody0(), p.m_index0, v0, dyn0);
                Collider* c1 = ColliderAt(manifold->getBody1(), p.m_index1, v1, dyn1);
                if (!c0 || !c1 || c0 == c1) {
                    continue;
                }
                if (!LayersInteract(LayerBit(c0->sceneObject().layer()),
                                    LayerBit(c1->sceneObject().layer()))) {
                    continue;
                }
                if (c0->isTrigger() || c1->isTrigger()) {
                    break;  // recorded from this step's own narrow phase (TriggerResult)
                }
                const float separation = p.getDistance();
                if (separation > kContactOffset || (!dyn0 && !dyn1)) {
                    continue;
                }
                bool swapped = false;
                detail::ContactDelivery::PairRecord& r = contacts.RecordFor(c0, c1, false, v0, v1, swapped);
                // Bullet's normal points from body1 towards body0.
                const Vector3 normal0 = Vec(p.m_normalWorldOnB);
                const Vector3 normalOnA = swapped ? -normal0 : normal0;
                const Vector3 point = (Vec(p.getPositionWorldOnA()) + Vec(p.getPositionWorldOnB())) * 0.5f;
                r.points.push_back({point, normalOnA, separation});
                r.impulseOnA += normalOnA * p.getAppliedImpulse();
            }
        }
    }

    // --- per-step mirroring of transforms ---

    void SyncBeforeStep() {
        FlushLeaving();
        JoinPending();
        for (auto& owned : bodies) {
            BodyState& bs = *owned;
            Transform& t = bs.rb->transform();
            bool rebuild = bs.rb->sceneObject().layer() != bs.layer;
            bs.layer = bs.rb->sceneObject().layer();
            if (t.version() != bs.writtenVersion) {
                btTransform pose(Bt(t.rotation()), Bt(t.position()));
                bs.body->setWorldTransform(pose);
                // A kinematic body keeps its previous pose as the interpolation pose: Bullet works
                // its velocity out of the two, so that it pushes what it moves into.
                if (!bs.rb->isKinematic()) {
                    bs.body->setInterpolationWorldTransform(pose);
                }
                bs.writtenVersion = t.version();
                const Vector3 scale = t.lossyScale();
                if (scale != bs.scale) {
                    bs.scale = scale;
                    rebuild = true;
                }
            }
            for (ColliderState* cs : bs.colliders) {
                rebuild = RefreshAttached(*cs, bs) || rebuild;
                if (cs->collider->sceneObject().layer() != cs->layer) {
                    cs->layer = cs->collider->sceneObject().layer();
                    rebuild = true;
                }
            }
            for (ColliderState* cs : bs.triggers) {
                if (RefreshAttached(*cs, bs)) {
                    RebuildOwnShape(*cs);
                }
                if (cs->collider->sceneObject().layer() != cs->layer) {
                    cs->layer = cs->collider->sceneObject().layer();
                    world.refreshBroadphaseProxy(cs->object.get());
                    rebuild = true;
                }
                PlaceOwnObject(*cs);
                world.updateSingleAabb(cs->object.get());
            }
            if (rebuild) {
                RebuildBody(bs);
            }
            bs.preStepVelocity = Vec(bs.body->getLinearVelocity());
        }
        // Many static objects placed at once (a scene built, then laid out) rebuild the fixed set's
        // tree once: moved one by one in layout order, each lands beside the last and the tree
        // grows into a spine.
        const bool bulkMove = moved.size() >= static_cast<std::size_t>(detail::kFixedSetBulkMin) &&
                              moved.size() * 4 >= static_cast<std::size_t>(broadphase.m_sets[1].m_leaves);
        for (const Ref<Transform>& ref : moved) {
            Transform* t = ref.Get();
            if (!t) {
                continue;  // destroyed since it moved
            }
            t->AcknowledgeChange();
            for (const auto& component : t->sceneObject().components()) {
                auto* c = dynamic_cast<Collider*>(component.get());
                if (c && c->state_ && c->state_->watched) {
                    RefreshStatic(*c->state_, bulkMove);
                }
            }
        }
        if (bulkMove) {
            detail::RebuildFixedSet(broadphase, bulkLeaves);
        }
        moved.clear();
        retired.clear();
    }

    void OnTransformChanged(Transform& t) override { moved.emplace_back(&t); }

    // A static collider or trigger whose transform or layer changed.
    void RefreshStatic(ColliderState& cs, bool treeLater) {
        const Collider& c = *cs.collider;
        const int layer = c.sceneObject().layer();
        if (layer != cs.layer) {
            cs.layer = layer;
            world.refreshBroadphaseProxy(cs.object.get());
        }
        const Transform& t = c.transform();
        if (t.version() == cs.version) {
            return;
        }
        cs.version = t.version();
        const Vector3 scale = t.lossyScale();
        if (scale != cs.scale) {
            cs.scale = scale;
            cs.dims = c.Shape(scale);
            RebuildOwnShape(cs);
        }
        PlaceOwnObject(cs);
        if (detail::InFixedSet(*cs.object)) {
            detail::MoveInFixedSet(broadphase, *cs.object, treeLater);
        } else {
            world.updateSingleAabb(cs.object.get());
        }
    }

    // A collider of a body: true when its shape or its placement in the body's frame changed.
    bool RefreshAttached(ColliderState& cs, BodyState& bs) {
        const Transform& t = cs.collider->transform();
        if (t.version() == cs.version) {
            return false;
        }
        cs.version = t.version();
        bool changed = false;
        const Vector3 scale = t.lossyScale();
        if (scale != cs.scale) {
            cs.scale = scale;
            const ColliderShape dims = cs.collider->Shape(scale);
            if (!SameShape(dims, cs.dims)) {
                cs.dims = dims;
                if (!cs.object) {  // a trigger keeps its own object; RebuildOwnShape resizes it
                    retired.push_back(std::move(cs.shape));  // the body still points at it until rebuilt
                    cs.shape = MakeShape(dims);
                    cs.made = dims;
                }
                changed = true;
            }
        }
        const btTransform local = LocalPose(cs, bs);
        const btVector3 dp = local.getOrigin() - cs.local.getOrigin();
        const btQuaternion dq = local.getRotation() - cs.local.getRotation();
        if (dp.length2() > 1e-12f || dq.length2() > 1e-12f) {
            cs.local = local;
            changed = true;
        }
        return changed;
    }

    // A new size for a collider's own object without a new Bullet shape, and without taking the
    // object out of the broadphase and putting it back (both allocate): a collectable scaling away
    // changes its size every step. Where the resized shape would differ from a freshly made one
    // (another kind or axis, a degenerate capsule, a box whose margin a fresh one would shrink),
    // false, and the caller makes a new one.
    static bool ResizeInPlace(ColliderState& cs) {
        const ColliderShape& d = cs.dims;
        const ColliderShape& m = cs.made;
        if (!cs.shape || d.kind != m.kind) {
            return false;
        }
        switch (d.kind) {
            case ColliderShape::Kind::Sphere:
                static_cast<btSphereShape&>(*cs.shape).setUnscaledRadius(std::max(d.radius, 1e-4f));
                return true;
            case ColliderShape::Kind::Box: {
                const Vector3 floor{1e-4f, 1e-4f, 1e-4f};
                const Vector3 to = Vector3::Max(d.halfExtents, floor);
                const Vector3 from = Vector3::Max(m.halfExtents, floor);
                auto& box = static_cast<btBoxShape&>(*cs.shape);
                const float smallest = std::min({to.x, to.y, to.z});
                if (std::min(CONVEX_DISTANCE_MARGIN, 0.1f * smallest) != box.getMargin()) {
                    return false;
                }
                box.setLocalScaling(btVector3(to.x / from.x, to.y / from.y, to.z / from.z));
                return true;
            }
            case ColliderShape::Kind::Capsule: {
                if (d.axis != m.axis || d.halfSegment <= 0.0f || m.halfSegment <= 0.0f) {
                    return false;
                }
                const float radial = std::max(d.radius, 1e-4f) / std::max(m.radius, 1e-4f);
                btVector3 scaling(radial, radial, radial);
                scaling[d.axis] = d.halfSegment / m.halfSegment;
                cs.shape->setLocalScaling(scaling);
                return true;
            }
        }
        return false;
    }

    // Keeps the object (and its watch): only its shape changes.
    void RebuildOwnShape(ColliderState& cs) {
        if (ResizeInPlace(cs)) {
            if (cs.object) {
                PlaceOwnObject(cs);
                if (!cs.pending) {  // a pending object gets its box when it joins the world
                    world.updateSingleAabb(cs.object.get());
                }
            }
            return;
        }
        std::unique_ptr<btCollisionShape> shape = MakeShape(cs.dims);
        cs.made = cs.dims;
        if (cs.pending) {
            cs.object->setCollisionShape(shape.get());
            cs.shape = std::move(shape);
            PlaceOwnObject(cs);
        } else if (cs.object) {
            RemoveFromBullet(cs);
            cs.object->setCollisionShape(shape.get());
            cs.shape = std::move(shape);
            PlaceOwnObject(cs);
            AddToBullet(cs);
        } else {
            cs.shape = std::move(shape);
        }
    }

    void WriteBack() {
        for (auto& owned : bodies) {
            BodyState& bs = *owned;
            if (bs.rb->isKinematic()) {
                continue;
            }
            const btTransform& pose = bs.body->getWorldTransform();
            Transform& t = bs.rb->transform();
            t.SetPositionAndRotation(Vec(pose.getOrigin()), Quat(pose.getRotation()));
            bs.writtenVersion = t.version();
        }
    }
};

namespace {

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    return impl->MayInteract(static_cast<const btCollisionObject*>(p0->m_clientObject),
                             static_cast<const btCollisionObject*>(p1->m_clientObject));
}

}  // namespace

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Current() {
    return Engine::Current().Module<PhysicsWorld>();
}

PhysicsWorld* PhysicsWorld::Find() {
    Engine* e = Engine::TryCurrent();
    return e ? e->FindModule<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::OnPhysicsStep(float fixedDeltaTime) {
    Impl& w = *impl_;
    if (fixedDeltaTime != w.dampingStep) {
        w.dampingStep = fixedDeltaTime;
        for (auto& b : w.bodies) {
            w.SetDamping(*b);
        }
    }
    w.SyncBeforeStep();
    w.contacts.BeginStep();
    // maxSubSteps 0: exactly one step of exactly this length, no interpolation.
    w.world.stepSimulation(fixedDeltaTime, 0, fixedDeltaTime);
    w.WriteBack();
    w.RecordContacts();
    w.contacts.Deliver();
}

Vector3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::SetGravity(Vector3 value) {
    impl_->gravity = value;
    impl_->world.setGravity(Bt(value));  // skips bodies flagged BT_DISABLE_WORLD_GRAVITY
}

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (layer1 < 0 || layer1 >= LayerMask::kLayerCount || layer2 < 0 || layer2 >= LayerMask::kLayerCount) {
        Log::Error("IgnoreLayerCollision: layer numbers must be between 0 and 31 (got {} and {})", layer1,
                   layer2);
        return;
    }
    Impl& w = *impl_;
    const bool before = GetIgnoreLayerCollision(layer1, layer2);
    if (before == ignore) {
        return;
    }
    if (ignore) {
        w.collides[layer1] &= ~(1u << layer2);
        w.collides[layer2] &= ~(1u << layer1);
    } else {
        w.collides[layer1] |= 1u << layer2;
        w.collides[layer2] |= 1u << layer1;
    }
    // Re-run the pair filter over everything: pairs made under the old matrix go.
    for (auto& b : w.bodies) {
        w.world.refreshBroadphaseProxy(b->body.get());
    }
    for (auto& c : w.colliders) {
        if (Impl::InWorld(*c)) {
            w.world.refreshBroadphaseProxy(c->object.get());
        }
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layer1, int layer2) const {
    if (layer1 < 0 || layer1 >= LayerMask::kLayerCount || layer2 < 0 || layer2 >= LayerMask::kLayerCount) {
        return false;
    }
    return (impl_->collides[layer1] & (1u << layer2)) == 0;
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask,
                           QueryTriggerInteraction triggers, RaycastHit* nearest,
                           std::vector<RaycastHit>* all) {
    Impl& w = *impl_;
    // Queries see transforms as they are now, not as of the last step.
    w.SyncBeforeStep();
    const Vector3 d = direction.normalized();
    if (d == Vector3{} || !(maxDistance >= 0.0f)) {
        return false;
    }
    const bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                             (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers_);
    // The broadphase needs a finite ray; a little extra keeps a ray that ends on a face in.
    const float reach = std::min(maxDistance, 1.0e6f);
    const btVector3 from = Bt(origin);
    const btVector3 to = Bt(origin + d * (reach + 1e-3f + reach * 1e-5f));
    w.rayScratch.clear();
    RayCandidates candidates(from, to, w.rayScratch);
    w.broadphase.rayTest(from, to, candidates);

    bool any = false;
    RaycastHit best;
    best.distance = Physics::kInfinity;
    std::uint64_t bestOrder = ~0ull;
    auto consider = [&](const ColliderState& cs, const btTransform& pose) {
        const Collider& c = *cs.collider;
        if (c.isTrigger() && !hitTriggers) {
            return;
        }
        if (!LayerMask(layerMask).Contains(c.sceneObject().layer())) {
            return;
        }
        detail::ShapeHit h{};
        if (!detail::RayShape(origin, d, ShapePoseOf(pose), cs.dims, h) || h.distance > maxDistance) {
            return;
        }
        RaycastHit hit;
        hit.point = origin + d * h.distance;
        hit.normal = h.normal;
        hit.distance = h.distance;
        hit.collider = Ref<Collider>(cs.collider);
        if (all) {
            all->push_back(hit);
        }
        if (h.distance < best.distance || (h.distance == best.distance && c.creationIndex() < bestOrder)) {
            best = hit;
            bestOrder = c.creationIndex();
        }
        any = true;
    };
    for (const btCollisionObject* o : w.rayScratch) {
        const ObjectTag* t = TagOf(o);
        if (!t) {
            continue;
        }
        if (t->isBody) {
            const auto* bs = static_cast<const BodyState*>(t);
            for (const ColliderState* cs : bs->colliders) {
                consider(*cs, bs->body->getWorldTransform() * cs->local);
            }
        } else {
            consider(*static_cast<const ColliderState*>(t), o->getWorldTransform());
        }
    }
    if (all) {
        std::stable_sort(all->begin(), all->end(), [](const RaycastHit& a, const RaycastHit& b) {
            if (a.distance != b.distance) {
                return a.distance < b.distance;
            }
            return a.collider.GetUnchecked()->creationIndex() < b.collider.GetUnchecked()->creationIndex();
        });
    }
    if (any && nearest) {
        *nearest = best;
    }
    return any;
}

int PhysicsWorld::bodyCount() const {
    return static_cast<int>(impl_->bodies.size());
}
int PhysicsWorld::colliderCount() const {
    return static_cast<int>(impl_->colliders.size());
}

void PhysicsWorld::AddCollider(Collider& c) {
    Impl& w = *impl_;
    if (c.state_) {
        return;
    }
    auto owned = std::make_unique<ColliderState>();
    ColliderState& cs = *owned;
    cs.collider = &c;
    cs.dims = Impl::DimsFor(c, cs.scale);
    cs.shape = MakeShape(cs.dims);
    cs.made = cs.dims;
    cs.version = c.transform().version();
    cs.layer = c.sceneObject().layer();
    c.state_ = &cs;
    cs.index = w.colliders.size();
    w.colliders.push_back(std::move(owned));

    Rigidbody* rb = c.GetComponentInParent<Rigidbody>();
    if (rb && rb->state_) {
        w.AttachToBody(cs, *rb->state_);
        if (!c.isTrigger()) {
            w.RebuildBody(*rb->state_);
        }
    } else {
        w.AddOwnObject(cs);
    }
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    Impl& w = *impl_;
    ColliderState* cs = c.state_;
    if (!cs) {
        return;
    }
    BodyState* body = cs->body;
    const bool wasChild = body && !c.isTrigger();
    w.DetachFromBody(*cs);
    const bool objectLeaves = w.RemoveOwnObject(*cs, true);
    if (wasChild) {
        w.RebuildBody(*body);
    }
    c.state_ = nullptr;
    c.attachedBody_.Reset();
    // Swap and pop by stored index: the list's order means nothing.
    const std::size_t at = cs->index;
    std::unique_ptr<ColliderState> owned = std::move(w.colliders[at]);
    if (at + 1 < w.colliders.size()) {
        w.colliders[at] = std::move(w.colliders.back());
        w.colliders[at]->index = at;
    }
    w.colliders.pop_back();
    if (objectLeaves) {
        owned->collider = nullptr;
        w.leavingStates.push_back(std::move(owned));
    }
}

void PhysicsWorld::ColliderShapeChanged(Collider& c) {
    Impl& w = *impl_;
    ColliderState* cs = c.state_;
    if (!cs) {
        return;
    }
    // A change of kind (trigger or not) changes where the collider lives: take it out and put it back.
    const bool inCompound = cs->body && std::find(cs->body->colliders.begin(), cs->body->colliders.end(),
                                                  cs) != cs->body->colliders.end();
    const bool wantsCompound = cs->body && !c.isTrigger();
    const bool triggerFlag =
        cs->object && (cs->object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
    if ((cs->body && inCompound != wantsCompound) || (!cs->body && triggerFlag != c.isTrigger())) {
        RemoveCollider(c);
        AddCollider(c);
        return;
    }
    cs->dims = Impl::DimsFor(c, cs->scale);
    if (cs->body && !c.isTrigger()) {
        w.retired.push_back(std::move(cs->shape));  // the body still points at it until rebuilt
        cs->shape = MakeShape(cs->dims);
        cs->made = cs->dims;
        w.RebuildBody(*cs->body);
    } else {
        if (cs->body) {
            cs->local = Impl::LocalPose(*cs, *cs->body);
        }
        w.RebuildOwnShape(*cs);
    }
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    Impl& w = *impl_;
    if (rb.state_) {
        return;
    }
    auto owned = std::make_unique<BodyState>();
    BodyState& bs = *owned;
    bs.isBody = true;
    bs.rb = &rb;
    bs.layer = rb.sceneObject().layer();
    Transform& t = rb.transform();
    bs.scale = t.lossyScale();
    bs.writtenVersion = t.version();
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, nullptr);
    info.m_startWorldTransform = btTransform(Bt(t.rotation()), Bt(t.position()));
    info.m_friction = kFriction;
    bs.body = std::make_unique<btRigidBody>(info);
    bs.body->setUserPointer(static_cast<ObjectTag*>(&bs));
    rb.state_ = &bs;
    owned->index = w.bodies.size();
    w.bodies.push_back(std::move(owned));

    // Adopt the colliders below that have no nearer body of their own, in hierarchy order.
    std::vector<Collider*> found;
    rb.sceneObject().GetComponentsInChildren(found);
    for (Collider* c : found) {
        if (c->GetComponentInParent<Rigidbody>() != &rb || !c->isActiveAndEnabled()) {
            continue;
        }
        if (ColliderState* cs = c->state_) {
            if (cs->body) {
                w.DetachFromBody(*cs);
            }
            w.RemoveOwnObject(*cs);
            w.AttachToBody(*cs, bs);
        } else {
            AddCollider(*c);
        }
    }
    w.RebuildBody(bs);
    bs.body->setLinearVelocity(Bt(rb.velocity_));
    bs.body->setAngularVelocity(Bt(rb.angularVelocity_));
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    Impl& w = *impl_;
    BodyState* bs = rb.state_;
    if (!bs) {
        return;
    }
    rb.velocity_ = Vec(bs->body->getLinearVelocity());
    rb.angularVelocity_ = Vec(bs->body->getAngularVelocity());
    w.world.removeRigidBody(bs->body.get());
    rb.state_ = nullptr;
    // Its colliders become static (or join a body further up).
    std::vector<ColliderState*> orphans = bs->colliders;
    orphans.insert(orphans.end(), bs->triggers.begin(), bs->triggers.end());
    bs->colliders.clear();
    bs->triggers.clear();
    for (ColliderState* cs : orphans) {
        cs->body = nullptr;
        cs->collider->attachedBody_.Reset();
        w.RemoveOwnObject(*cs);
    }
    const std::size_t at = bs->index;
    w.bodies[at] = std::move(w.bodies.back());
    w.bodies[at]->index = at;
    w.bodies.pop_back();
    for (ColliderState* cs : orphans) {
        Collider& c = *cs->collider;
        RemoveCollider(c);
        if (c.isActiveAndEnabled()) {
            AddCollider(c);
        }
    }
}

void PhysicsWorld::BodySettingsChanged(Rigidbody& rb) {
    BodyState* bs = rb.state_;
    if (!bs) {
        return;
    }
    // Only a change of kind needs the body out of the world and back; mass, drag, constraints and
    // the gravity switch change in place, so contacts (and the solver's warm start) carry on.
    if (bs->body->isKinematicObject() != rb.isKinematic()) {
        impl_->RebuildBody(*bs);
    } else {
        impl_->SetMassProps(*bs);
    }
}

Vector3 PhysicsWorld::BodyVelocity(const Rigidbody& rb) const {
    return rb.state_ ? Vec(rb.state_->body->getLinearVelocity()) : rb.velocity_;
}

void PhysicsWorld::SetBodyVelocity(Rigidbody& rb, Vector3 v) {
    if (rb.state_) {
        rb.state_->body->setLinearVelocity(Bt(v));
    }
}

Vector3 PhysicsWorld::BodyAngularVelocity(const Rigidbody& rb) const {
    return rb.state_ ? Vec(rb.state_->body->getAngularVelocity()) : rb.angularVelocity_;
}

void PhysicsWorld::SetBodyAngularVelocity(Rigidbody& rb, Vector3 v) {
    if (rb.state_) {
        rb.state_->body->setAngularVelocity(Bt(v));
    }
}

void PhysicsWorld::SetBodyPlacement(Rigidbody& rb, Vector3 position, Quaternion rotation) {
    BodyState* bs = rb.state_;
    if (!bs) {
        return;
    }
    const btTransform pose(Bt(rotation), Bt(position));
    bs->body->setWorldTransform(pose);
    bs->body->setInterpolationWorldTransform(pose);
    Transform& t = rb.transform();
    t.SetPositionAndRotation(position, rotation);
    bs->writtenVersion = t.version();
}

void PhysicsWorld::AddBodyForce(Rigidbody& rb, Vector3 force, ForceMode mode) {
    BodyState* bs = rb.state_;
    if (!bs || rb.isKinematic()) {
        return;
    }
    btRigidBody& body = *bs->body;
    const float mass = std::max(rb.mass(), 1e-7f);
    switch (mode) {
        case ForceMode::Force:
            body.applyCentralForce(Bt(force));
            break;
        case ForceMode::Acceleration:
            body.applyCentralForce(Bt(force * mass));
            break;
        case ForceMode::Impulse:
            body.applyCentralImpulse(Bt(force));
            break;
        case ForceMode::VelocityChange:
            body.setLinearVelocity(body.getLinearVelocity() + Bt(force) * body.getLinearFactor());
            break;
    }
}

}  // namespace canopy
