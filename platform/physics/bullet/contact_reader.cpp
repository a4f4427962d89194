/*
 * Filters the pairs Bullet may test and turns touching points into records in delivery. The
 * constructor installs the hooks; during a step the pair filter asks MayInteract, and the near
 * callback runs pairs with a trigger through TriggerResult, which records overlaps at once.
 * RecordContacts then reads the solid contacts from the manifolds once the step is over. Both
 * paths use ColliderAt to get from a Bullet object and child index to a collider, and test the
 * layers again for that collider.
 */
#include "platform/physics/bullet/contact_reader.h"

#include <algorithm>
#include <iterator>

#include "platform/core/scene_object.h"
#include "platform/physics/bullet/bullet_shapes.h"
#include "platform/physics/bullet/bullet_world.h"
#include "platform/physics/bullet/object_state.h"
#include "platform/physics/collider.h"

namespace canopy::detail {
namespace {

// Points this close count as touching for collision messages (a resting contact jitters around 0).
constexpr float kContactOffset = 0.01f;

}  // namespace

// The pairs of the step about to run start afresh; the last step's become the previous ones.
// Trigger overlaps come from the narrow phase's fresh results of this step: a manifold keeps
// points from earlier steps that may lag behind the shapes, so its points would let a volume
// report a body that has just left it.
struct ContactReader::TriggerResult : btManifoldResult {
    TriggerResult(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, ContactReader& owner)
        : btManifoldResult(a, b), reader(owner) {}
    void addContactPoint(const btVector3& normal, const btVector3& point, btScalar depth) override {
        // Depth is a signed distance, negative when the shapes penetrate: -0.01 and 0 are
        // recorded, 0.005 is not.
        if (depth <= 0.0f) {
            reader.RecordTriggerOverlap(m_body0Wrap->getCollisionObject(), m_index0,
                                        m_body1Wrap->getCollisionObject(), m_index1);
        }
        // The point still goes into the manifold, where RecordContacts meets it later and skips
        // it.
        btManifoldResult::addContactPoint(normal, point, depth);
    }
    ContactReader& reader;
};

ContactReader::ContactReader(BulletWorld& world, Dispatcher& dispatcher, btDiscreteDynamicsWorld& bullet)
    : w_(world) {
    // All bits set: until the table is changed, each layer interacts with every other and with
    // itself.
    std::fill(std::begin(collides), std::end(collides), ~0u);
    filter_.reader = this;
    dispatcher.owner = this;
    dispatcher.setNearCallback(&ContactReader::NearCallback);
    // Bullet keeps the address of filter_, and the dispatcher that of this reader, so the reader
    // must not move while they are in use.
    bullet.getPairCache()->setOverlapFilterCallback(&filter_);
}

// With a filter callback set, Bullet's pair cache no longer compares group and mask bits itself,
// so this answer alone decides.
bool ContactReader::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    return reader->MayInteract(static_cast<const btCollisionObject*>(p0->m_clientObject),
                               static_cast<const btCollisionObject*>(p1->m_clientObject));
}

// With m0 = 0b101 and m1 = 0b010, rows 0 and 2 are searched for bit 1. Only m0 picks rows, so the
// order of the arguments makes no difference only as long as the table is symmetric. An empty mask
// on either side gives false.
bool ContactReader::LayersInteract(std::uint32_t m0, std::uint32_t m1) const {
    for (int i = 0; i < LayerMask::kLayerCount; ++i) {
        if ((m0 >> i) & 1u && (collides[i] & m1) != 0) {
            return true;
        }
    }
    return false;
}

bool ContactReader::Gone(const ObjectTag& t) {
    return !t.isBody && !static_cast<const ColliderState&>(t).collider;
}

bool ContactReader::MayInteract(const btCollisionObject* o0, const btCollisionObject* o1) const {
    const ObjectTag* t0 = TagOf(o0);
    const ObjectTag* t1 = TagOf(o1);
    if (!t0 || !t1 || Gone(*t0) || Gone(*t1)) {
        return false;
    }
    // A body answers with the mask of its layers and is never a trigger, since its triggers have
    // objects of their own; such an object answers with its single layer and the body it follows,
    // if it has one.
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
    // Refuses two objects without a body, and also a body paired with its own trigger or two
    // triggers of the same body.
    if ((!b0 && !b1) || b0 == b1) {
        return false;
    }
    const bool dynamic0 = b0 && !b0->rb->isKinematic();
    const bool dynamic1 = b1 && !b1->rb->isKinematic();
    // A solid pair needs a dynamic side, so kinematic against static or kinematic stops here. With
    // a trigger in the pair, a kinematic body is enough.
    if (!tr0 && !tr1 && !dynamic0 && !dynamic1) {
        return false;
    }
    return LayersInteract(l0, l1);
}

// Returns null when the object has no tag or the index names no child; callers then drop the
// point. velocity and dynamic keep the caller's values if there is no tag.
Collider* ContactReader::ColliderAt(const btCollisionObject* o, int index, Vector3& velocity, bool& dynamic) {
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
        // On a compound, an index of -1 means that no child was named, so no collider can be
        // singled out.
        if (index < 0 || index >= static_cast<int>(bs->colliders.size())) {
            return nullptr;
        }
        return bs->colliders[static_cast<std::size_t>(index)]->collider;
    }
    const auto* cs = static_cast<const ColliderState*>(t);
    velocity = cs->body ? cs->body->preStepVelocity : Vector3{};
    // An object of its own never counts as dynamic, even when it follows a dynamic body.
    dynamic = false;
    return cs->collider;
}

void ContactReader::RecordTriggerOverlap(const btCollisionObject* o0, int index0, const btCollisionObject* o1,
                                         int index1) {
    Vector3 v0{}, v1{};
    bool dyn0 = false, dyn1 = false;
    Collider* c0 = ColliderAt(o0, index0, v0, dyn0);
    Collider* c1 = ColliderAt(o1, index1, v1, dyn1);
    if (!c0 || !c1 || c0 == c1 || (!c0->isTrigger() && !c1->isTrigger())) {
        return;
    }
    // The pair filter saw a body's layers as one mask. If a body has colliders on layers 0 and 3
    // and the trigger interacts with 3 alone, the pair gets through, and a touch by the child on
    // layer 0 is dropped here.
    if (!LayersInteract(LayerBit(c0->sceneObject().layer()), LayerBit(c1->sceneObject().layer()))) {
        return;
    }
    // RecordFor requires this argument, but an overlap has no normal to turn round, so the result
    // is not read.
    bool swapped = false;
    delivery.RecordFor(c0, c1, true, v0, v1, swapped);
}

bool ContactReader::IsTriggerObject(const btCollisionObject* o) {
    const ObjectTag* t = TagOf(o);
    return t && !t->isBody && static_cast<const ColliderState*>(t)->collider->isTrigger();
}

void ContactReader::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d,
                                 const btDispatcherInfo& info) {
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!IsTriggerObject(o0) && !IsTriggerObject(o1)) {
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
        return;
    }
    // Bullet's default callback makes this check itself; this branch replaces that callback, so it
    // has to repeat it.
    if (!d.needsCollision(o0, o1)) {
        return;
    }
    btCollisionObjectWrapper w0(nullptr, o0->getCollisionShape(), o0, o0->getWorldTransform(), -1, -1);
    btCollisionObjectWrapper w1(nullptr, o1->getCollisionShape(), o1, o1->getWorldTransform(), -1, -1);
    if (!pair.m_algorithm) {
        // The algorithm is stored in the pair and reused in later steps. With no shared manifold
        // passed in, it obtains its own.
        pair.m_algorithm = d.findAlgorithm(&w0, &w1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    }
    if (pair.m_algorithm) {
        // The downcast holds because this callback is installed only on the reader's own
        // Dispatcher, whose owner is set in the same constructor.
        TriggerResult result(&w0, &w1, *static_cast<Dispatcher&>(d).owner);
        pair.m_algorithm->processCollision(&w0, &w1, info, &result);
    }
}

void ContactReader::RecordContacts() {
    btCollisionDispatcher& dispatcher = w_.dispatcher;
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
            // Moves on to the next point instead of leaving the manifold, because another point
            // may belong to a different child on another layer.
            if (!LayersInteract(LayerBit(c0->sceneObject().layer()), LayerBit(c1->sceneObject().layer()))) {
                continue;
            }
            if (c0->isTrigger() || c1->isTrigger()) {
                // Leaving the whole manifold loses nothing: a trigger's object has just that one
                // collider, so the remaining points involve it too.
                break;  // recorded from this step's own narrow phase (TriggerResult)
            }
            const float separation = p.getDistance();
            // Manifolds also keep points that are slightly apart: a separation of 0.005 counts as
            // touching, 0.02 does not.
            if (separation > kContactOffset || (!dyn0 && !dyn1)) {
                continue;
            }
            bool swapped = false;
            ContactDelivery::PairRecord& r = delivery.RecordFor(c0, c1, false, v0, v1, swapped);
            // Bullet's normal points from body1 towards body0.
            const Vector3 normal0 = Vec(p.m_normalWorldOnB);
            // swapped means the record holds c1 as its A side. For c0 resting on c1 the normal is
            // (0, 1, 0), and it is stored as (0, -1, 0) when swapped.
            const Vector3 normalOnA = swapped ? -normal0 : normal0;
            const Vector3 point = (Vec(p.getPositionWorldOnA()) + Vec(p.getPositionWorldOnB())) * 0.5f;
            r.points.push_back({point, normalOnA, separation});
            // Only the impulse along the normal is summed, without friction: two points with
            // impulse 2 and an upward normal add (0, 4, 0).
            r.impulseOnA += normalOnA * p.getAppliedImpulse();
        }
    }
}

}  // namespace canopy::detail
