#pragma once
// Joining and leaving: how colliders' own Bullet objects (static colliders and triggers) get into
// the Bullet world and out of it.
//
// Own objects join in batches, at the next step or query, in a shuffled order. btDbvt inserts a
// leaf beside the nearest one and never rebalances on insertion, so a level's colliders added in
// their layout order (each one beyond the last) grow a tree as deep as it is long: every later
// insert, move to the broadphase's fixed set and removal then walks that spine, and a scene load or
// unload costs the square of its size. Inserted in a random order the same leaves make a tree of
// logarithmic depth. The shuffle has a fixed seed, so runs stay repeatable; contact delivery orders
// pairs by collider creation, never by Bullet's order. A batch of static objects as large as the
// fixed set itself (a scene loading, being laid out, unloading) skips the one-at-a-time walks
// altogether and rebuilds the set's tree (fixed_set.h). Rejected: a broadphase of our own for
// static colliders (a second pair cache to keep in step with Bullet's).
//
// Static objects whose colliders are gone stay in Bullet until the next step or query, so that a
// scene's worth leaves in one batch. Inert meanwhile: either no tag and a shape of their own, or
// (when the collider itself went) their state kept in `leavingStates` with no collider, which the
// pair filter refuses. The latter leaves the object untouched until the batch.

#include <btBulletDynamicsCommon.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace canopy::detail {

class BulletWorld;
struct ColliderState;

class Membership {
public:
    explicit Membership(BulletWorld& world) : w_(world) {}
    Membership(const Membership&) = delete;
    Membership& operator=(const Membership&) = delete;

    // Makes the collider's own object, placed, to join at the next step or query.
    void AddOwnObject(ColliderState& cs);
    void PlaceOwnObject(ColliderState& cs);
    // With `stateGoes` the caller parks `cs` in `leavingStates`, where it keeps the object's tag
    // and shape valid: the object itself is not touched here, which a scene's unload would pay a
    // cache miss each for. Returns whether the object waits to leave.
    bool RemoveOwnObject(ColliderState& cs, bool stateGoes = false);
    void ParkLeavingState(std::unique_ptr<ColliderState> state);

    // Into and out of Bullet at once (a shape rebuilt).
    void AddToBullet(ColliderState& cs);
    void RemoveFromBullet(ColliderState& cs);

    // The batches, before a step or query.
    void FlushLeaving();
    void JoinPending();

    [[nodiscard]] static bool InWorld(const ColliderState& cs);

private:
    static bool IsBulk(std::size_t batch, int setSize);
    void DropPending(ColliderState& cs);

    BulletWorld& w_;
    std::vector<ColliderState*> pendingAdd_;  // own objects waiting to join the world
    btEmptyShape inertShape_;
    std::vector<std::unique_ptr<btCollisionObject>> leaving_;
    std::vector<std::unique_ptr<ColliderState>> leavingStates_;
    std::vector<btCollisionObject*> bulkObjects_;  // a reused buffer of the batch joins and leaves
};

}  // namespace canopy::detail
