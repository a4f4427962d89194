#pragma once
// Static objects (static colliders and triggers without a body) in the broadphase's fixed set.
//
// They stay out of the Bullet world's object list: Bullet walks that list every step (bounds,
// simulation islands), and a scene's thousands of still objects would cost every step as much as
// its moving ones. The broadphase and the pair cache are all that static objects need: pairs with
// bodies come from there, and rays are tested against the broadphase.
//
// One at a time, each leaf that joins or leaves btDbvt walks a root-to-leaf path of nodes spread
// over the heap: a scene of 100k static colliders takes 17 or so cache misses per collider to load
// and again to unload. A batch as large as the set itself is cheaper rebuilt: the leaves are
// gathered in one walk, sorted along a curve through space, and a tree is built over them top-down
// in linear time, its nodes allocated in the order a query walks them. Objects never pair with
// one another inside the fixed set (the pair filter wants a body on one side), so the only pairs to
// find are those with the moving set.
//
// These helpers do what btDbvtBroadphase::createProxy/destroyProxy do, with the same allocations,
// so that Bullet's own calls keep working on what they leave behind.

#include <cstdint>
#include <vector>

class btCollisionObject;
class btDispatcher;
struct btDbvtBroadphase;
struct btDbvtNode;
struct btDbvtProxy;

namespace canopy::detail {

// A batch at least this large, and at least as large as the fixed set, is done in bulk.
constexpr int kFixedSetBulkMin = 256;

// The bulk operations' reused buffers. A leaf's bounds are copied beside it: the tree is built over
// this array sorted along a curve through space, without following a pointer per leaf.
struct FixedSetScratch {
    struct Leaf {
        btDbvtNode* node;
        float lo[3];
        float hi[3];
    };
    std::vector<Leaf> leaves;
    std::vector<Leaf> sorted;
    std::vector<std::uint64_t> keys;  // each leaf's place on the curve and its index, sorted
    std::vector<std::uint64_t> sortScratch;
    std::vector<btDbvtNode*> nodes;
    std::vector<btDbvtProxy*> proxies;
    // Blocks of the nodes and proxies a bulk leave or rebuild let go, for the next bulk join or
    // build to take: a scene reloaded reuses its own blocks without a round trip through the
    // allocator, which could hand them back only one cold block at a time.
    std::vector<btDbvtNode*> spareNodes;
    std::vector<btDbvtProxy*> spareProxies;
};

// Frees the spare blocks. A join frees those it did not take; the world, those left at its end.
void ReleaseSpares(FixedSetScratch& scratch);

// Whether the object's proxy is in the broadphase's fixed set.
[[nodiscard]] bool InFixedSet(const btCollisionObject& object);

// One static object in and out: its proxy, its pairs with what overlaps it, straight into the
// fixed set.
void AddStatic(btDbvtBroadphase& broadphase, btDispatcher& dispatcher, btCollisionObject& object);
void RemoveStatic(btDbvtBroadphase& broadphase, btDispatcher& dispatcher, btCollisionObject& object);

// Puts `objects` (static, without proxies) into the fixed set, rebuilds that set's tree, and finds
// their pairs with the moving set.
void JoinFixedSet(btDbvtBroadphase& broadphase, const std::vector<btCollisionObject*>& objects,
                  FixedSetScratch& scratch);

// Takes `objects` (static, in the broadphase) out of the pair cache and the broadphase, and
// rebuilds the fixed set's tree over what stays there.
void LeaveFixedSet(btDbvtBroadphase& broadphase, btDispatcher& dispatcher,
                   const std::vector<btCollisionObject*>& objects, FixedSetScratch& scratch);

// Gives `object` (in the fixed set) the bounds of its current placement, where Bullet would move it
// to the moving set and back, and finds its new pairs with the moving set. With `treeLater` only the
// bounds change, for many moves at once: RebuildFixedSet must follow before the tree is used.
void MoveInFixedSet(btDbvtBroadphase& broadphase, btCollisionObject& object, bool treeLater);

// Rebuilds the fixed set's tree over its leaves and finds their pairs with the moving set.
void RebuildFixedSet(btDbvtBroadphase& broadphase, FixedSetScratch& scratch);

}  // namespace canopy::detail
