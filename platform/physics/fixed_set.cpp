#include "platform/physics/fixed_set.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <new>

#include "platform/core/prefetch.h"

namespace canopy::detail {
namespace {

constexpr int kFixed = btDbvtBroadphase::STAGECOUNT;
// The filter group and mask btDiscreteDynamicsWorld gives a static object (our pair filter decides).
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kStaticMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;

btDbvtNode* NewNode() {
    // As btDbvt allocates its nodes, so that its own removals can free ours.
    auto* node = new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode;
    node->parent = nullptr;
    node->childs[0] = nullptr;
    node->childs[1] = nullptr;
    return node;
}

// Bullet's listappend and listremove over the broadphase's stage lists.
void Append(btDbvtProxy* item, btDbvtProxy*& list) {
    item->links[0] = nullptr;
    item->links[1] = list;
    if (list) {
        list->links[0] = item;
    }
    list = item;
}

void Unlink(btDbvtProxy* item, btDbvtProxy*& list) {
    if (item->links[0]) {
        item->links[0]->links[1] = item->links[1];
    } else {
        list = item->links[1];
    }
    if (item->links[1]) {
        item->links[1]->links[0] = item->links[0];
    }
}

using Leaf = FixedSetScratch::Leaf;

Leaf LeafOf(btDbvtNode* node) {
    const btVector3& lo = node->volume.Mins();
    const btVector3& hi = node->volume.Maxs();
    return {node, {lo.x(), lo.y(), lo.z()}, {hi.x(), hi.y(), hi.z()}};
}

// Frees the tree's inner nodes and appends its leaves to `scratch.leaves`, except those `drop` says
// go, which are freed too. Breadth first over a queue, each node asked for when it is queued: the
// nodes lie anywhere in the heap, and a depth-first walk would meet their misses one by one.
template <class Drop>
void TakeLeaves(btDbvt& tree, FixedSetScratch& scratch, Drop drop) {
    if (!tree.m_root) {
        return;
    }
    std::vector<btDbvtNode*>& queue = scratch.nodes;
    queue.assign(1, tree.m_root);
    for (std::size_t head = 0; head < queue.size(); ++head) {
        btDbvtNode* node = queue[head];
        if (node->isinternal()) {
            for (btDbvtNode* child : node->childs) {
                Prefetch(child);
                queue.push_back(child);
            }
            btAlignedFree(node);
        } else if (drop(node)) {
            btAlignedFree(node);
        } else {
            scratch.leaves.push_back(LeafOf(node));
        }
    }
    queue.clear();
    tree.m_root = nullptr;
    tree.m_leaves = 0;
}

// Median split along the longest axis of the leaves' centres: a tree of logarithmic depth whatever
// the order of the leaves. `volume` is set to the bounds of the subtree built.
btDbvtNode* Build(Leaf* first, std::size_t count, btDbvtNode* parent, btDbvtVolume& volume) {
    if (count == 1) {
        first->node->parent = parent;
        volume = btDbvtVolume::FromMM(btVector3(first->lo[0], first->lo[1], first->lo[2]),
                                      btVector3(first->hi[0], first->hi[1], first->hi[2]));
        return first->node;
    }
    // Twice the centres: the same order, one addition fewer.
    float lo[3] = {first->lo[0] + first->hi[0], first->lo[1] + first->hi[1], first->lo[2] + first->hi[2]};
    float hi[3] = {lo[0], lo[1], lo[2]};
    for (std::size_t i = 1; i < count; ++i) {
        for (int a = 0; a < 3; ++a) {
            const float c = first[i].lo[a] + first[i].hi[a];
            lo[a] = std::min(lo[a], c);
            hi[a] = std::max(hi[a], c);
        }
    }
    int axis = 0;
    for (int a = 1; a < 3; ++a) {
        if (hi[a] - lo[a] > hi[axis] - lo[axis]) {
            axis = a;
        }
    }
    const std::size_t half = count / 2;
    std::nth_element(first, first + half, first + count, [axis](const Leaf& a, const Leaf& b) {
        return a.lo[axis] + a.hi[axis] < b.lo[axis] + b.hi[axis];
    });
    btDbvtNode* node = NewNode();
    node->parent = parent;
    btDbvtVolume left, right;
    node->childs[0] = Build(first, half, node, left);
    node->childs[1] = Build(first + half, count - half, node, right);
    Merge(left, right, node->volume);
    volume = node->volume;
    return node;
}

void Rebuild(btDbvtBroadphase& broadphase, FixedSetScratch& scratch) {
    btDbvt& tree = broadphase.m_sets[1];
    std::vector<Leaf>& leaves = scratch.leaves;
    btDbvtVolume volume;
    tree.m_root = leaves.empty() ? nullptr : Build(leaves.data(), leaves.size(), nullptr, volume);
    tree.m_leaves = static_cast<int>(leaves.size());
    tree.m_lkhd = -1;
    tree.m_opath = 0;
    // Balanced as built: nothing for the broadphase's incremental optimisation to do.
    broadphase.m_fixedleft = 0;
    leaves.clear();
}

// Bullet's own pair order (lower id first); the cache's filter decides, and keeps pairs it has.
void AddPair(btOverlappingPairCache& cache, btBroadphaseProxy* a, btBroadphaseProxy* b) {
    if (a->m_uniqueId > b->m_uniqueId) {
        std::swap(a, b);
    }
    cache.addOverlappingPair(a, b);
}

struct PairAdder : btDbvt::ICollide {
    using btDbvt::ICollide::Process;
    explicit PairAdder(btOverlappingPairCache& c) : cache(c) {}
    void Process(const btDbvtNode* a, const btDbvtNode* b) override {
        AddPair(cache, static_cast<btDbvtProxy*>(a->data), static_cast<btDbvtProxy*>(b->data));
    }
    btOverlappingPairCache& cache;
};

struct LeafPairAdder : btDbvt::ICollide {
    using btDbvt::ICollide::Process;
    LeafPairAdder(btOverlappingPairCache& c, btDbvtProxy* p) : cache(c), proxy(p) {}
    void Process(const btDbvtNode* leaf) override {
        AddPair(cache, proxy, static_cast<btDbvtProxy*>(leaf->data));
    }
    btOverlappingPairCache& cache;
    btDbvtProxy* proxy;
};

void PairWithMoving(btDbvtBroadphase& broadphase) {
    btDbvt& moving = broadphase.m_sets[0];
    if (moving.m_root && broadphase.m_sets[1].m_root) {
        PairAdder adder(*broadphase.m_paircache);
        moving.collideTT(moving.m_root, broadphase.m_sets[1].m_root, adder);
    }
}

struct PairDropper : btOverlapCallback {
    bool processOverlap(btBroadphasePair& pair) override {
        return !pair.m_pProxy0->m_clientObject || !pair.m_pProxy1->m_clientObject;
    }
};

// A new proxy starts in the broadphase's moving set and Bullet moves it to the fixed set two steps
// later, if it has not moved, by removing and re-inserting its leaf and testing it against the
// fixed set again. A static object goes there at once: its pairs were found when it was added.
void MoveToFixedSet(btDbvtBroadphase& broadphase, btCollisionObject& object) {
    auto* proxy = static_cast<btDbvtProxy*>(object.getBroadphaseHandle());
    if (proxy->stage == kFixed) {
        return;
    }
    Unlink(proxy, broadphase.m_stageRoots[proxy->stage]);
    Append(proxy, broadphase.m_stageRoots[kFixed]);
    const btDbvtVolume volume = proxy->leaf->volume;
    broadphase.m_sets[0].remove(proxy->leaf);
    proxy->leaf = broadphase.m_sets[1].insert(volume, proxy);
    proxy->stage = kFixed;
}

}  // namespace

bool InFixedSet(const btCollisionObject& object) {
    const auto* proxy = static_cast<const btDbvtProxy*>(object.getBroadphaseHandle());
    return proxy && proxy->stage == kFixed;
}

void AddStatic(btDbvtBroadphase& broadphase, btDispatcher& dispatcher, btCollisionObject& object) {
    btVector3 lo, hi;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    object.setBroadphaseHandle(broadphase.createProxy(lo, hi, object.getCollisionShape()->getShapeType(),
                                                      &object, kStaticGroup, kStaticMask, &dispatcher));
    MoveToFixedSet(broadphase, object);
}

void RemoveStatic(btDbvtBroadphase& broadphase, btDispatcher& dispatcher, btCollisionObject& object) {
    btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    if (!proxy) {
        return;
    }
    // As btCollisionWorld::removeCollisionObject, without the world's list.
    broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &dispatcher);
    broadphase.destroyProxy(proxy, &dispatcher);
    object.setBroadphaseHandle(nullptr);
}

void JoinFixedSet(btDbvtBroadphase& broadphase, const std::vector<btCollisionObject*>& objects,
                  FixedSetScratch& scratch) {
    scratch.leaves.clear();
    TakeLeaves(broadphase.m_sets[1], scratch, [](const btDbvtNode*) { return false; });
    for (btCollisionObject* o : objects) {
        btVector3 lo, hi;
        o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
        auto* proxy =
            new (btAlignedAlloc(sizeof(btDbvtProxy), 16)) btDbvtProxy(lo, hi, o, kStaticGroup, kStaticMask);
        proxy->stage = kFixed;
        proxy->m_uniqueId = ++broadphase.m_gid;
        btDbvtNode* leaf = NewNode();
        leaf->volume = btDbvtVolume::FromMM(lo, hi);
        leaf->data = proxy;
        proxy->leaf = leaf;
        Append(proxy, broadphase.m_stageRoots[kFixed]);
        o->setBroadphaseHandle(proxy);
        scratch.leaves.push_back(LeafOf(leaf));
    }
    Rebuild(broadphase, scratch);
    PairWithMoving(broadphase);
}

void LeaveFixedSet(btDbvtBroadphase& broadphase, btDispatcher& dispatcher,
                   const std::vector<btCollisionObject*>& objects, FixedSetScratch& scratch) {
    // One pass over the objects. A proxy without a client object is one that leaves: its pairs go
    // in one pass over the cache. Its leaf is marked as its own parent, for the walk over the tree
    // to see without a look at the proxy. A proxy Bullet moved out of the fixed set leaves alone.
    scratch.proxies.clear();
    for (std::size_t i = 0; i < objects.size(); ++i) {
        PrefetchAhead(objects, i);
        btCollisionObject& o = *objects[i];
        auto* proxy = static_cast<btDbvtProxy*>(o.getBroadphaseHandle());
        if (proxy->stage != kFixed) {
            RemoveStatic(broadphase, dispatcher, o);
            continue;
        }
        proxy->m_clientObject = nullptr;
        proxy->leaf->parent = proxy->leaf;
        o.setBroadphaseHandle(nullptr);
        scratch.proxies.push_back(proxy);
    }
    PairDropper dropper;
    broadphase.m_paircache->processAllOverlappingPairs(&dropper, &dispatcher);
    scratch.leaves.clear();
    TakeLeaves(broadphase.m_sets[1], scratch, [](const btDbvtNode* leaf) { return leaf->parent == leaf; });
    // The fixed stage's list holds exactly the set's proxies: made anew from those that stay,
    // instead of unlinking each that goes from neighbours anywhere in the heap.
    btDbvtProxy*& list = broadphase.m_stageRoots[kFixed];
    list = nullptr;
    for (const Leaf& leaf : scratch.leaves) {
        Append(static_cast<btDbvtProxy*>(leaf.node->data), list);
    }
    for (std::size_t i = 0; i < scratch.proxies.size(); ++i) {
        PrefetchAhead(scratch.proxies, i);
        btAlignedFree(scratch.proxies[i]);
    }
    scratch.proxies.clear();
    Rebuild(broadphase, scratch);
    broadphase.m_needcleanup = true;
}

void MoveInFixedSet(btDbvtBroadphase& broadphase, btCollisionObject& object, bool treeLater) {
    auto* proxy = static_cast<btDbvtProxy*>(object.getBroadphaseHandle());
    btVector3 lo, hi;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    // The margin btCollisionWorld::updateSingleAabb gives moved bounds.
    const btVector3 margin(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    lo -= margin;
    hi += margin;
    proxy->m_aabbMin = lo;
    proxy->m_aabbMax = hi;
    btDbvtVolume volume = btDbvtVolume::FromMM(lo, hi);
    broadphase.m_needcleanup = true;
    if (treeLater) {
        proxy->leaf->volume = volume;
        return;
    }
    broadphase.m_sets[1].update(proxy->leaf, volume);
    btDbvt& moving = broadphase.m_sets[0];
    if (moving.m_root) {
        LeafPairAdder adder(*broadphase.m_paircache, proxy);
        moving.collideTV(moving.m_root, volume, adder);
    }
    // Pairs it has left are dropped by the broadphase's cleanup of pairs whose bounds part.
}

void RebuildFixedSet(btDbvtBroadphase& broadphase, FixedSetScratch& scratch) {
    scratch.leaves.clear();
    TakeLeaves(broadphase.m_sets[1], scratch, [](const btDbvtNode*) { return false; });
    Rebuild(broadphase, scratch);
    PairWithMoving(broadphase);
}

}  // namespace canopy::detail
