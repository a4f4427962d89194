// PhysicsWorld's own calls, on the Bullet adapter of physics/bullet/ (bullet_world.h): the
// components' joining and leaving, body settings, gravity, the layer matrix, ray casts and the step.

#include "platform/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/physics/bullet/bullet_shapes.h"
#include "platform/physics/bullet/bullet_world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/ray_shape.h"
#include "platform/physics/rigidbody.h"

namespace canopy {

struct PhysicsWorld::Impl final : detail::BulletWorld {};

namespace {

using detail::BodyState;
using detail::Bt;
using detail::ColliderState;
using detail::ObjectTag;
using detail::TagOf;
using detail::Vec;

// Gathers the objects whose bounds the ray meets, and judges nothing: trigger, layer and exact
// shape are tested in Raycast afterwards. The inherited direction, sign and length fields must be
// filled before rayTest, whose tree walk reads them.
struct RayCandidates : btBroadphaseRayCallback {
    RayCandidates(const btVector3& from, const btVector3& to, std::vector<const btCollisionObject*>& out)
        : out_(out) {
        btVector3 dir = to - from;
        dir.normalize();
        for (int i = 0; i < 3; ++i) {
            // A component of zero gets a huge finite inverse, since an infinite one times a zero
            // distance would be NaN in the box test. The direction (0, 0, -2) normalises to (0, 0,
            // -1), giving inverses (huge, huge, -1) and signs (0, 0, 1).
            m_rayDirectionInverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / dir[i];
        }
        m_signs[0] = m_rayDirectionInverse[0] < 0.0f;
        m_signs[1] = m_rayDirectionInverse[1] < 0.0f;
        m_signs[2] = m_rayDirectionInverse[2] < 0.0f;
        // The offset projected on its own unit direction is the ray's length, which bounds the
        // tree walk: from the origin to (0, 0, 5) it is 5.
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

// The last world Current() found, and its engine: bodies ask for it several times a step, and the
// engine's lookup compares type names. A world forgets itself here as it goes, so that an engine
// built later at the same address looks its own up.
Engine* g_foundEngine = nullptr;
PhysicsWorld* g_foundWorld = nullptr;

}  // namespace

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    // Another engine's world may be the remembered one, and that entry must survive this
    // destructor.
    if (g_foundWorld == this) {
        g_foundWorld = nullptr;
        g_foundEngine = nullptr;
    }
}

PhysicsWorld& PhysicsWorld::Current() {
    Engine& engine = Engine::Current();
    if (g_foundWorld && g_foundEngine == &engine) {
        return *g_foundWorld;
    }
    PhysicsWorld& world = engine.Module<PhysicsWorld>();
    g_foundEngine = &engine;
    g_foundWorld = &world;
    return world;
}

// Returns null when there is no current engine, so the caller must check. It neither reads nor
// fills what Current() remembers.
PhysicsWorld* PhysicsWorld::Find() {
    Engine* e = Engine::TryCurrent();
    return e ? e->FindModule<PhysicsWorld>() : nullptr;
}

// The order matters: outside changes go in before the simulation, and BeginStep must turn the last
// step's pairs into the previous ones before new contacts are recorded. Messages go last, so that
// receivers run after the results are written back and the step's pairs are complete.
void PhysicsWorld::OnPhysicsStep(float fixedDeltaTime) {
    Impl& w = *impl_;
    // The bodies' damping depends on the step length, so a change from 0.02 to 0.01, say, sets it
    // anew on every body. An unchanged step costs one comparison.
    if (fixedDeltaTime != w.dampingStep) {
        w.dampingStep = fixedDeltaTime;
        for (auto& b : w.bodies) {
            w.bodyBuilder.SetDamping(*b);
        }
    }
    w.sync.SyncBeforeStep();
    w.contacts.delivery.BeginStep();
    // maxSubSteps 0: exactly one step of exactly this length, no interpolation.
    w.world.stepSimulation(fixedDeltaTime, 0, fixedDeltaTime);
    w.sync.WriteBack();
    w.contacts.RecordContacts();
    w.contacts.delivery.Deliver();
}

Vector3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::SetGravity(Vector3 value) {
    impl_->gravity = value;
    impl_->world.setGravity(Bt(value));  // skips bodies flagged BT_DISABLE_WORLD_GRAVITY
}

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    // The layers index an array and serve as shift counts below, so numbers out of range must stop
    // here.
    if (layer1 < 0 || layer1 >= LayerMask::kLayerCount || layer2 < 0 || layer2 >= LayerMask::kLayerCount) {
        Log::Error("IgnoreLayerCollision: layer numbers must be between 0 and 31 (got {} and {})", layer1,
                   layer2);
        return;
    }
    Impl& w = *impl_;
    const bool before = GetIgnoreLayerCollision(layer1, layer2);
    // Leaving early when nothing changes spares the refresh of every object below.
    if (before == ignore) {
        return;
    }
    // Each layer has a mask of the layers it collides with, and both rows change so that the
    // matrix stays symmetric. Ignoring layers 3 and 8 clears bit 8 in row 3 and bit 3 in row 8;
    // for a layer against itself both lines touch the same bit.
    if (ignore) {
        w.contacts.collides[layer1] &= ~(1u << layer2);
        w.contacts.collides[layer2] &= ~(1u << layer1);
    } else {
        w.contacts.collides[layer1] |= 1u << layer2;
        w.contacts.collides[layer2] |= 1u << layer1;
    }
    // Re-run the pair filter over everything: pairs made under the old matrix go.
    for (auto& b : w.bodies) {
        // The refresh destroys the proxy and makes a new one, so pairs that the new matrix lets in
        // are found too. A body's solid colliders share its one proxy.
        w.world.refreshBroadphaseProxy(b->body.get());
    }
    for (auto& c : w.colliders) {
        if (detail::Membership::InWorld(*c)) {
            w.world.refreshBroadphaseProxy(c->object.get());
        }
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layer1, int layer2) const {
    // An invalid layer reads as not ignored, without the error that the setter logs.
    if (layer1 < 0 || layer1 >= LayerMask::kLayerCount || layer2 < 0 || layer2 >= LayerMask::kLayerCount) {
        return false;
    }
    // A clear bit means ignored, the reverse of what the caller asks, hence the comparison with
    // zero.
    return (impl_->contacts.collides[layer1] & (1u << layer2)) == 0;
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask,
                           QueryTriggerInteraction triggers, RaycastHit* nearest,
                           std::vector<RaycastHit>* all) {
    Impl& w = *impl_;
    // Queries see transforms as they are now, not as of the last step.
    w.sync.SyncBeforeStep();
    const Vector3 d = direction.normalized();
    // Written as a negation so that a NaN distance is refused along with negative ones; zero
    // passes. Both outputs are left untouched here.
    if (d == Vector3{} || !(maxDistance >= 0.0f)) {
        return false;
    }
    const bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                             (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers_);
    // The broadphase needs a finite ray; a little extra keeps a ray that ends on a face in.
    const float reach = std::min(maxDistance, 1.0e6f);
    const btVector3 from = Bt(origin);
    // A distance of 100 gives a ray of 100.002, and an infinite one about 1,000,010. The part that
    // grows with reach is needed because floats near a million are 0.0625 apart, so a thousandth
    // alone would be rounded away. Hits in the extra stretch are refused later against
    // maxDistance.
    const btVector3 to = Bt(origin + d * (reach + 1e-3f + reach * 1e-5f));
    w.rayScratch.clear();
    RayCandidates candidates(from, to, w.rayScratch);
    w.broadphase.rayTest(from, to, candidates);

    bool any = false;
    RaycastHit best;
    best.distance = Physics::kInfinity;
    // The largest order and an infinite distance let the first accepted hit win.
    std::uint64_t bestOrder = ~0ull;
    // Judges one collider at the given world pose, with the cheap trigger and layer tests ahead of
    // the exact one. The exact test works on the collider's own dimensions, not on Bullet's shape.
    auto consider = [&](const ColliderState& cs, const btTransform& pose) {
        const Collider& c = *cs.collider;
        if (c.isTrigger() && !hitTriggers) {
            return;
        }
        if (!LayerMask(layerMask).Contains(c.sceneObject().layer())) {
            return;
        }
        detail::ShapeHit h{};
        if (!detail::RayShape(origin, d, detail::ShapePoseOf(pose), cs.dims, h) || h.distance > maxDistance) {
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
        // Equal distances go to the collider created first, so the result does not depend on the
        // order in which the broadphase reports. Of two hits at 5 with creation indices 7 and 3,
        // the one with 3 is kept whichever comes first.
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
        // The tag's flag decides which type the cast may name. A body is one candidate for all its
        // solid colliders, each placed by the body's pose times its local one; its triggers are
        // kept in a separate list and are not tested here.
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
        // Uses the same tie rule as the nearest hit, so both outputs agree on which hit comes
        // first.
        std::stable_sort(all->begin(), all->end(), [](const RaycastHit& a, const RaycastHit& b) {
            if (a.distance != b.distance) {
                return a.distance < b.distance;
            }
            return a.collider.GetUnchecked()->creationIndex() < b.collider.GetUnchecked()->creationIndex();
        });
    }
    // On a miss the caller's hit keeps its old contents.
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
    cs.dims = detail::DimsFor(c, cs.scale);
    cs.shape = detail::MakeShape(cs.dims);
    // Remembers the dimensions the shape was built from, next to those now wanted.
    cs.made = cs.dims;
    cs.version = c.transform().version();
    cs.layer = c.sceneObject().layer();
    c.state_ = &cs;
    // Taken before the push, so it is the entry's own position; RemoveCollider finds the entry by
    // it.
    cs.index = w.colliders.size();
    w.colliders.push_back(std::move(owned));

    Rigidbody* rb = c.GetComponentInParent<Rigidbody>();
    // A Rigidbody that has not joined the world yet has no state, so the collider gets an object
    // of its own for now and AddBody adopts it later.
    if (rb && rb->state_) {
        w.bodyBuilder.AttachToBody(cs, *rb->state_);
        // A trigger is no part of the body's compound shape, so adding one needs no rebuild.
        if (!c.isTrigger()) {
            w.bodyBuilder.RebuildBody(*rb->state_);
        }
    } else {
        w.membership.AddOwnObject(cs);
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
    w.bodyBuilder.DetachFromBody(*cs);
    const bool objectLeaves = w.membership.RemoveOwnObject(*cs, true);
    if (wasChild) {
        w.bodyBuilder.RebuildBody(*body);
    }
    c.state_ = nullptr;
    c.attachedBody_.Reset();
    // Swap and pop by stored index: the list's order means nothing.
    const std::size_t at = cs->index;
    std::unique_ptr<ColliderState> owned = std::move(w.colliders[at]);
    // If the removed entry is the last, there is nothing to move, and its slot is already null, so
    // writing an index through it would crash. Otherwise, removing entry 1 of 4 moves entry 3 into
    // slot 1 and tells it its new index.
    if (at + 1 < w.colliders.size()) {
        w.colliders[at] = std::move(w.colliders.back());
        w.colliders[at]->index = at;
    }
    w.colliders.pop_back();
    // When the object is still leaving, its state is handed over to be kept; otherwise it is freed
    // as this function returns.
    if (objectLeaves) {
        w.membership.ParkLeavingState(std::move(owned));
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
    // Without a body the collider has an object of its own either way, so its present kind shows
    // only in that object's no-contact-response flag.
    const bool triggerFlag =
        cs->object && (cs->object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
    if ((cs->body && inCompound != wantsCompound) || (!cs->body && triggerFlag != c.isTrigger())) {
        RemoveCollider(c);
        AddCollider(c);
        return;
    }
    cs->dims = detail::DimsFor(c, cs->scale);
    if (cs->body && !c.isTrigger()) {
        w.bodyBuilder.Retire(std::move(cs->shape));  // the body still points at it until rebuilt
        cs->shape = detail::MakeShape(cs->dims);
        cs->made = cs->dims;
        w.bodyBuilder.RebuildBody(*cs->body);
    } else {
        if (cs->body) {
            // A body's trigger is placed relative to the body, so its offset is worked out anew
            // before its own shape is.
            cs->local = detail::BodyBuilder::LocalPose(*cs, *cs->body);
        }
        w.sync.RebuildOwnShape(*cs);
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
    // The body starts with no shape, as its colliders are not known yet; RebuildBody below runs
    // once they are. Without a motion state, Bullet takes the start transform given here.
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, nullptr);
    info.m_startWorldTransform = btTransform(Bt(t.rotation()), Bt(t.position()));
    info.m_friction = detail::kFriction;
    bs.body = std::make_unique<btRigidBody>(info);
    // The cast to the base comes before the pointer turns into void*, since TagOf can only read it
    // back as an ObjectTag.
    bs.body->setUserPointer(static_cast<ObjectTag*>(&bs));
    // Must be set before the colliders are adopted: AddCollider attaches to a body only if its
    // Rigidbody has a state.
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
        // A collider already in the world first leaves its former body and its own object, so that
        // it is not present twice.
        if (ColliderState* cs = c->state_) {
            if (cs->body) {
                w.bodyBuilder.DetachFromBody(*cs);
            }
            w.membership.RemoveOwnObject(*cs);
            w.bodyBuilder.AttachToBody(*cs, bs);
        } else {
            AddCollider(*c);
        }
    }
    w.bodyBuilder.RebuildBody(bs);
    // Set after the rebuild, from the values RemoveBody saved, so a body that leaves and returns
    // keeps its motion.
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
    // Cleared before the colliders are added again, so that AddCollider cannot attach them to the
    // body that is going.
    rb.state_ = nullptr;
    // Its colliders become static (or join a body further up).
    std::vector<ColliderState*> orphans = bs->colliders;
    orphans.insert(orphans.end(), bs->triggers.begin(), bs->triggers.end());
    bs->colliders.clear();
    bs->triggers.clear();
    for (ColliderState* cs : orphans) {
        cs->body = nullptr;
        cs->collider->attachedBody_.Reset();
        w.membership.RemoveOwnObject(*cs);
    }
    const std::size_t at = bs->index;
    // The record dies here, or in pop_back if it was the last, as a unique_ptr moved onto itself
    // keeps its object. From then on bs must not be used.
    w.bodies[at] = std::move(w.bodies.back());
    w.bodies[at]->index = at;
    w.bodies.pop_back();
    for (ColliderState* cs : orphans) {
        // The collider is fetched first because RemoveCollider may free cs. The link to the body
        // was cut above, so the removal does not try to rebuild the destroyed body.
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
        impl_->bodyBuilder.RebuildBody(*bs);
    } else {
        impl_->bodyBuilder.SetMassProps(*bs);
    }
}

Vector3 PhysicsWorld::BodyVelocity(const Rigidbody& rb) const {
    // Outside the world the component's stored value answers; inside it, Bullet's does.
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
    // Both poses are set, so that no interpolation starts from the old place.
    bs->body->setInterpolationWorldTransform(pose);
    Transform& t = rb.transform();
    t.SetPositionAndRotation(position, rotation);
    // Read after the transform is set, since that changes the version; it marks the transform and
    // the body as agreeing, so this move is not taken for an outside one.
    bs->writtenVersion = t.version();
}

void PhysicsWorld::AddBodyForce(Rigidbody& rb, Vector3 force, ForceMode mode) {
    BodyState* bs = rb.state_;
    if (!bs || rb.isKinematic()) {
        return;
    }
    btRigidBody& body = *bs->body;
    // The floor keeps the mass above zero; only the Acceleration case uses it.
    const float mass = std::max(rb.mass(), 1e-7f);
    switch (mode) {
        case ForceMode::Force:
            body.applyCentralForce(Bt(force));
            break;
        case ForceMode::Acceleration:
            // Bullet divides a force by the mass, so multiplying first cancels it: 10 on a mass of
            // 2 becomes a force of 20, which adds 0.2 to the velocity over a step of 0.02.
            body.applyCentralForce(Bt(force * mass));
            break;
        case ForceMode::Impulse:
            // Acts on the velocity at once, divided by the mass: an impulse of 6 on a mass of 2
            // adds 3.
            body.applyCentralImpulse(Bt(force));
            break;
        case ForceMode::VelocityChange:
            // Bullet applies the linear factor itself in the other cases, but not when a velocity
            // is set. A factor of (1, 0, 1) turns a change of (3, 4, 5) into (3, 0, 5), so a
            // locked axis stays still.
            body.setLinearVelocity(body.getLinearVelocity() + Bt(force) * body.getLinearFactor());
            break;
    }
}

}  // namespace canopy
