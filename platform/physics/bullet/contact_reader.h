#pragma once
// Contacts out of Bullet: which pairs may touch at all (the layer matrix, the pair filter), and
// what touched in a step.
//
// Collisions are read from the dispatcher's manifolds after the step. Trigger overlaps are taken
// from the narrow phase's own results during the step (a near callback of ours records every fresh
// point with a real overlap, distance ≤ 0): not the mere overlap of bounding boxes that a ghost
// object's pair list would give, nor a manifold's persistent points, which lag behind a body that
// has just left. Both go to the contact delivery (contact_delivery.h), which matches them against
// the previous step's pairs and sends the messages after the step. No user code runs inside
// Bullet's callbacks.

#include <btBulletDynamicsCommon.h>

#include <cstdint>

#include "platform/core/layers.h"
#include "platform/math/vector3.h"
#include "platform/physics/contact_delivery.h"

namespace canopy {
class Collider;
}  // namespace canopy

namespace canopy::detail {

class BulletWorld;
struct ObjectTag;

class ContactReader {
public:
    // The world's dispatcher, which finds its reader in the near callback.
    struct Dispatcher : btCollisionDispatcher {
        using btCollisionDispatcher::btCollisionDispatcher;
        ContactReader* owner = nullptr;
    };

    // Hooks the pair filter and the near callback into the world's Bullet objects.
    ContactReader(BulletWorld& world, Dispatcher& dispatcher, btDiscreteDynamicsWorld& bullet);
    ContactReader(const ContactReader&) = delete;
    ContactReader& operator=(const ContactReader&) = delete;

    [[nodiscard]] static std::uint32_t LayerBit(int layer) {
        return layer >= 0 && layer < LayerMask::kLayerCount ? 1u << layer : 0u;
    }
    [[nodiscard]] bool LayersInteract(std::uint32_t m0, std::uint32_t m1) const;
    // Whether two Bullet objects may produce a trigger or collision at all.
    [[nodiscard]] bool MayInteract(const btCollisionObject* o0, const btCollisionObject* o1) const;

    // After a step: the collisions of the manifolds (triggers came during it).
    void RecordContacts();

    // Bit j of collides[i]: layers i and j interact.
    std::uint32_t collides[LayerMask::kLayerCount];
    ContactDelivery delivery;

private:
    struct PairFilter : btOverlapFilterCallback {
        const ContactReader* reader = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    };
    struct TriggerResult;

    // The state of a collider that is gone, waiting with its object to leave.
    static bool Gone(const ObjectTag& t);
    static Collider* ColliderAt(const btCollisionObject* o, int index, Vector3& velocity, bool& dynamic);
    static bool IsTriggerObject(const btCollisionObject* o);
    // Bullet's default near callback, with our result for the pairs that involve a trigger.
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info);
    void RecordTriggerOverlap(const btCollisionObject* o0, int index0, const btCollisionObject* o1,
                              int index1);

    BulletWorld& w_;
    PairFilter filter_;
};

}  // namespace canopy::detail
