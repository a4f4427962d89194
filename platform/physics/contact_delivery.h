#pragma once
// Contact delivery: the touching pairs of one physics step, matched against the previous step's,
// and the trigger and collision messages that follow. Knows nothing of Bullet: the physics world
// records each pair (and its contact points) as its narrow phase reports them.
//
// Pairs are keyed by the creation order of their two colliders (the earlier first) and delivered
// sorted by that key; enters, stays and exits interleave in that order. Within a pair the earlier
// collider's receivers hear first (its object, then the object carrying its rigid body).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/ref.h"
#include "platform/math/vector3.h"
#include "platform/physics/collision.h"

namespace canopy {

class Behaviour;
class Collider;
class SceneObject;

namespace detail {

class ContactDelivery {
public:
    struct RawPoint {
        Vector3 point;
        Vector3 normalOnA;  // from b towards a
        float separation;
    };
    struct PairRecord {
        std::uint64_t k0 = 0, k1 = 0;  // creation order of a and b, k0 < k1
        Ref<Collider> a, b;
        bool trigger = false;
        Vector3 velocityA{}, velocityB{};
        Vector3 impulseOnA{};
        std::vector<RawPoint> points;
    };

    // Starts a step: this step's pairs become the previous ones.
    void BeginStep();
    // The record of the pair (a, b) in this step, made on first sight. `swapped` tells whether a
    // and b were exchanged to put the earlier collider first.
    PairRecord& RecordFor(Collider* a, Collider* b, bool trigger, Vector3 va, Vector3 vb, bool& swapped);
    // Sends the step's messages: new pairs enter, kept pairs stay, vanished pairs exit.
    void Deliver();

private:
    enum class Phase { Enter, Stay, Exit };

    static std::size_t PairHash(std::uint64_t k0, std::uint64_t k1);
    std::size_t PairSlot(std::uint64_t k0, std::uint64_t k1) const;
    void GrowPairSlots();
    void CollectReceivers(SceneObject& o);
    void GatherReceivers(Collider& c);
    template <class F>
    void ForEachReceiver(Collider& receiver, Collider& other, const char* message, F&& send);
    void SendTrigger(Collider& receiver, Collider& other, Phase phase);
    void SendCollision(Collider& receiver, Collider& other, const PairRecord& r, bool receiverIsA,
                       Phase phase);
    void Send(const PairRecord& r, Phase phase);

    std::vector<PairRecord> current, previous;
    std::size_t currentCount = 0, previousCount = 0;
    // This step's pairs by key: open addressing over indices into `current` (+1; 0 is empty), so a
    // contact finds its pair at once however many pairs touch. Grows, never shrinks.
    std::vector<std::uint32_t> pairSlots = std::vector<std::uint32_t>(64, 0);
    std::vector<std::uint32_t> usedSlots;
    Collision collisionScratch;
    std::vector<Ref<Behaviour>> receivers;  // reused for every message
};

}  // namespace detail
}  // namespace canopy
