/*
 * Turns the collider pairs touched in a step into enter, stay and exit messages. BeginStep sets
 * the last step's records aside, RecordFor then finds or makes one record per pair through a hash
 * table, and Deliver sorts the records and compares them with the previous step's to choose each
 * message. The three must run in that order every step: Deliver's sort leaves the table's indices
 * stale until BeginStep clears them, and its comparison needs the previous list already sorted.
 */
#include "platform/physics/contact_delivery.h"

#include <algorithm>
#include <utility>

#include "platform/core/behaviour.h"
#include "platform/core/guarded_call.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace canopy::detail {

void ContactDelivery::BeginStep() {
    std::swap(current, previous);
    // The vectors never shrink, so these counts, not size(), say how many records are live; the
    // rest are kept for reuse.
    previousCount = currentCount;
    currentCount = 0;
    // Clears just the slots that were filled, so the cost follows the number of pairs and not the
    // size of the table.
    for (const std::uint32_t slot : usedSlots) {
        pairSlots[slot] = 0;
    }
    usedSlots.clear();
}

std::size_t ContactDelivery::PairHash(std::uint64_t k0, std::uint64_t k1) {
    std::uint64_t h = k0 * 0x9E3779B97F4A7C15ull ^ (k1 + 0x632BE59BD9B4E019ull + (k0 << 6));
    h ^= h >> 29;
    return static_cast<std::size_t>(h * 0xBF58476D1CE4E5B9ull >> 17);
}

// The slot of the pair (k0, k1): its own, or the empty one where it belongs.
std::size_t ContactDelivery::PairSlot(std::uint64_t k0, std::uint64_t k1) const {
    // The mask works as a modulo only for a power of two size, which doubling preserves. The probe
    // ends because RecordFor keeps at least half of the slots empty.
    const std::size_t mask = pairSlots.size() - 1;
    std::size_t i = PairHash(k0, k1) & mask;
    while (pairSlots[i] != 0) {
        const PairRecord& r = current[pairSlots[i] - 1];
        if (r.k0 == k0 && r.k1 == k1) {
            return i;
        }
        i = (i + 1) & mask;
    }
    return i;
}

void ContactDelivery::GrowPairSlots() {
    pairSlots.assign(pairSlots.size() * 2, 0);
    usedSlots.clear();
    // Slots hold the record's index plus one, zero meaning empty. The records stay where they are;
    // only their slots are worked out again for the new mask.
    for (std::size_t n = 0; n < currentCount; ++n) {
        const std::size_t slot = PairSlot(current[n].k0, current[n].k1);
        pairSlots[slot] = static_cast<std::uint32_t>(n + 1);
        usedSlots.push_back(static_cast<std::uint32_t>(slot));
    }
}

// Returns the pair's record for this step, the same one whichever way round the colliders come.
// The one created first becomes A, and `swapped` tells the caller that its `a` is the record's B.
// A pair already recorded keeps its first velocities and trigger flag. The reference holds only
// until a later call adds a record, which may move the vector.
ContactDelivery::PairRecord& ContactDelivery::RecordFor(Collider* a, Collider* b, bool trigger, Vector3 va,
                                                        Vector3 vb, bool& swapped) {
    swapped = a->creationIndex() > b->creationIndex();
    if (swapped) {
        std::swap(a, b);
        std::swap(va, vb);
    }
    const std::uint64_t k0 = a->creationIndex();
    const std::uint64_t k1 = b->creationIndex();
    std::size_t slot = PairSlot(k0, k1);
    if (pairSlots[slot] != 0) {
        return current[pairSlots[slot] - 1];
    }
    // With 8 slots the fourth pair still fits (4 * 2 = 8), and the fifth doubles the table to 16.
    // Growing moves the entries, so the slot found above has to be looked up again.
    if ((currentCount + 1) * 2 > pairSlots.size()) {
        GrowPairSlots();
        slot = PairSlot(k0, k1);
    }
    if (currentCount == current.size()) {
        current.emplace_back();
    }
    pairSlots[slot] = static_cast<std::uint32_t>(currentCount + 1);
    usedSlots.push_back(static_cast<std::uint32_t>(slot));
    PairRecord& r = current[currentCount++];
    r.k0 = k0;
    r.k1 = k1;
    r.a = Ref<Collider>(a);
    r.b = Ref<Collider>(b);
    r.trigger = trigger;
    r.velocityA = va;
    r.velocityB = vb;
    r.impulseOnA = {};
    // The record may be a reused one with old points; clearing keeps their storage for this step.
    r.points.clear();
    return r;
}

void ContactDelivery::CollectReceivers(SceneObject& o) {
    o.ForEachBehaviour([this](Behaviour& b) {
        if (b.isActiveAndEnabled()) {
            // Collected as weak references before any message goes out, since a handler may
            // destroy behaviours or change the object's list.
            receivers.emplace_back(&b);
        }
    });
}

// The behaviours of the collider's object and of the object that carries its rigid body.
void ContactDelivery::GatherReceivers(Collider& c) {
    receivers.clear();
    SceneObject& own = c.sceneObject();
    CollectReceivers(own);
    if (Rigidbody* rb = c.attachedRigidbody(); rb && &rb->sceneObject() != &own) {
        CollectReceivers(rb->sceneObject());
    }
}

// Calls `send` for every live receiver of `receiver`'s contacts, for as long as `other` lives.
template <class F>
void ContactDelivery::ForEachReceiver(Collider& receiver, Collider& other, const char* message, F&& send) {
    GatherReceivers(receiver);
    Ref<Collider> otherRef(&other);
    for (const Ref<Behaviour>& ref : receivers) {
        Behaviour* b = ref.Get();
        // Checked anew before each call: an earlier handler may have destroyed or disabled this
        // receiver, or destroyed the other collider.
        if (!b || !b->isActiveAndEnabled() || !otherRef) {
            continue;
        }
        GuardedCall(message, *b, [&] { send(*b); });
    }
}

void ContactDelivery::SendTrigger(Collider& receiver, Collider& other, Phase phase) {
    static constexpr const char* kMessages[] = {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"};
    ForEachReceiver(receiver, other, kMessages[static_cast<int>(phase)], [&](Behaviour& b) {
        switch (phase) {
            case Phase::Enter:
                b.OnTriggerEnter(other);
                break;
            case Phase::Stay:
                b.OnTriggerStay(other);
                break;
            case Phase::Exit:
                b.OnTriggerExit(other);
                break;
        }
    });
}

void ContactDelivery::SendCollision(Collider& receiver, Collider& other, const PairRecord& r,
                                    bool receiverIsA, Phase phase) {
    Collision& col = collisionScratch;
    col.Reset(Ref<Collider>(&other), Ref<Rigidbody>(other.attachedRigidbody()));
    // On exit the contacts and the impulse stay empty, as Reset left them.
    if (phase != Phase::Exit) {
        // Normals and impulse are stored as seen from A, so they are negated for B.
        const float sign = receiverIsA ? 1.0f : -1.0f;
        for (const RawPoint& p : r.points) {
            col.AddContact(
                {p.point, p.normalOnA * sign, p.separation, Ref<Collider>(&receiver), Ref<Collider>(&other)});
        }
        col.SetImpulse(r.impulseOnA * sign);
    }
    // Other minus own: with A moving at (3, 0, 0) and B at rest, A is told (-3, 0, 0) and B (3, 0,
    // 0). On exit these are the velocities recorded in the last step the pair touched.
    col.SetRelativeVelocity(receiverIsA ? r.velocityB - r.velocityA : r.velocityA - r.velocityB);
    static constexpr const char* kMessages[] = {"OnCollisionEnter", "OnCollisionStay", "OnCollisionExit"};
    ForEachReceiver(receiver, other, kMessages[static_cast<int>(phase)], [&](Behaviour& b) {
        switch (phase) {
            case Phase::Enter:
                b.OnCollisionEnter(col);
                break;
            case Phase::Stay:
                b.OnCollisionStay(col);
                break;
            case Phase::Exit:
                b.OnCollisionExit(col);
                break;
        }
    });
}

void ContactDelivery::Send(const PairRecord& r, Phase phase) {
    Collider* a = r.a.Get();
    Collider* b = r.b.Get();
    if (!a || !b) {
        return;
    }
    Ref<Collider> bRef(b);
    if (r.trigger) {
        SendTrigger(*a, *b, phase);
        // A's handlers may have destroyed either collider, in which case B's side gets no message.
        if (bRef && r.a) {
            SendTrigger(*b, *a, phase);
        }
    } else {
        SendCollision(*a, *b, r, true, phase);
        if (bRef && r.a) {
            SendCollision(*b, *a, r, false, phase);
        }
    }
}

void ContactDelivery::Deliver() {
    auto byKey = [](const PairRecord& x, const PairRecord& y) {
        return x.k0 != y.k0 ? x.k0 < y.k0 : x.k1 < y.k1;
    };
    // Sorts only the live records. Creation order makes delivery independent of the order in which
    // pairs were recorded.
    std::sort(current.begin(), current.begin() + static_cast<std::ptrdiff_t>(currentCount), byKey);
    // Walk both sorted lists together: new pairs enter, kept pairs stay, vanished pairs exit.
    std::size_t i = 0, j = 0;
    while (i < currentCount || j < previousCount) {
        // With current (1,2), (1,4) and previous (1,2), (1,3), the pair (1,2) stays, (1,3) exits
        // as the smaller key, and (1,4) enters once the previous list has run out.
        if (j >= previousCount ||
            (i < currentCount && (current[i].k0 != previous[j].k0 ? current[i].k0 < previous[j].k0
                                                                  : current[i].k1 < previous[j].k1))) {
            Send(current[i++], Phase::Enter);
        } else if (i >= currentCount || current[i].k0 != previous[j].k0 || current[i].k1 != previous[j].k1) {
            Send(previous[j++], Phase::Exit);
        } else {
            // A pair that changed kind (a collider became a trigger) leaves and enters again.
            if (current[i].trigger != previous[j].trigger) {
                // The exit uses the previous record, so its message is of the old kind:
                // OnCollisionExit, then OnTriggerEnter from the current one.
                Send(previous[j], Phase::Exit);
                Send(current[i], Phase::Enter);
            } else {
                Send(current[i], Phase::Stay);
            }
            ++i;
            ++j;
        }
    }
}

}  // namespace canopy::detail
