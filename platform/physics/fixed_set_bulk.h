#pragma once
// Whole-batch joins and leaves of the broadphase's fixed set (static colliders and triggers).
//
// One at a time, each leaf that joins or leaves btDbvt walks a root-to-leaf path of nodes spread
// over the heap: a scene of 100k static colliders takes 17 or so cache misses per collider to load
// and again to unload. A batch as large as the set itself is cheaper rebuilt: the leaves are
// gathered in one walk and a balanced tree is built over them top-down, its nodes allocated in
// the order a query walks them. Objects never pair with one another inside the fixed set (the pair
// filter wants a body on one side), so the only pairs to find are those with the moving set.
//
// These helpers do what btCollisionWorld::addCollisionObject/removeCollisionObject and
// btDbvtBroadphase::createProxy/destroyProxy do for one object, with the same allocations, so
// that Bullet's own one-at-a-time calls keep working on what they leave behind.

#include <vector>

class btCollisionObject;
class btCollisionWorld;
class btDispatcher;
struct btDbvtBroadphase;
struct btDbvtNode;

namespace canopy::detail {

// A batch at least this large, and at least as large as the fixed set, is done in bulk.
constexpr int kFixedSetBulkMin = 256;

// Puts `objects` (static, not yet in the world) into the world's object list and the broadphase's
// fixed set, rebuilds that set's tree, and finds their pairs with the moving set.
void JoinFixedSet(btCollisionWorld& world, btDbvtBroadphase& broadphase,
                  const std::vector<btCollisionObject*>& objects, std::vector<btDbvtNode*>& scratch);

// Takes `objects` (in the world, their proxies in the fixed set) out of the pair cache, the
// world's object list and the broadphase, and rebuilds the fixed set's tree over what stays.
void LeaveFixedSet(btCollisionWorld& world, btDbvtBroadphase& broadphase, btDispatcher& dispatcher,
                   const std::vector<btCollisionObject*>& objects, std::vector<btDbvtNode*>& scratch);

// A new proxy starts in the broadphase's moving set and Bullet moves it to the fixed set two steps
// later, if it has not moved, by removing and re-inserting its leaf and testing it against the
// fixed set again. A static object (just added) goes there at once: its pairs were found when it
// was added, and the fixed set's objects never pair with each other.
void MoveToFixedSet(btDbvtBroadphase& broadphase, btCollisionObject& object);

// Gives `object` (in the fixed set) the bounds of its current placement, where Bullet would move it
// to the moving set and back, and finds its new pairs with the moving set. With `treeLater` only the
// bounds change, for many moves at once: RebuildFixedSet must follow before the tree is used.
void MoveInFixedSet(btDbvtBroadphase& broadphase, btCollisionObject& object, bool treeLater);

// Rebuilds the fixed set's tree over its leaves and finds their pairs with the moving set.
void RebuildFixedSet(btDbvtBroadphase& broadphase, std::vector<btDbvtNode*>& scratch);

}  // namespace canopy::detail
