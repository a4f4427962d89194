#include "platform/physics/bullet/fixed_set.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>
#include <new>

#include "platform/core/prefetch.h"
#include "platform/physics/bullet/bullet_layout.h"

// Another Bullet may keep the broadphase's fields elsewhere or use them otherwise: run
// BulletLayoutTest against it, then move the pin.
static_assert(BT_BULLET_VERSION == canopy::detail::kFixedSetBulletVersion,
              "fixed_set.cpp works on btDbvtBroadphase's internals as Bullet 3.24 keeps them; check "
              "them against this Bullet (BulletLayoutTest) before changing kFixedSetBulletVersion");

namespace canopy::detail {
namespace {

constexpr int kFixed = btDbvtBroadphase::STAGECOUNT;
// The filter group and mask btDiscreteDynamicsWorld gives a static object (our pair filter decides).
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kStaticMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;

// A block for a node or a proxy: a spare one if there is one, else one made as btDbvt makes its
// own, so that Bullet's removals can free ours. The spares are taken from the top, and the one a
// few takes later is asked for now: a scene's blocks freed long ago are cold.
template <class T>
void* TakeBlock(std::vector<T*>& spare) {
    if (spare.empty()) {
        return btAlignedAlloc(sizeof(T), 16);
    }
    T* block = spare.back();
    spare.pop_back();
    if (spare.size() > kPrefetchAhead) {
        Prefetch(spare[spare.size() - 1 - kPrefetchAhead]);
    }
    return block;
}

btDbvtNode* NewNode(FixedSetScratch& scratch) {
    auto* node = new (TakeBlock(scratch.spareNodes)) btDbvtNode;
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

// Where an object keeps its proxy: the one line of it a bulk leave reads.
struct HandleOf : btCollisionObject {
    static const void* In(const btCollisionObject* o) { return &(o->*(&HandleOf::m_broadphaseHandle)); }
};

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
        // Near the leaves the queue is as long as a level: a node asked for when it was queued has
        // left the cache by its turn. It is asked for again a few turns before.
        constexpr std::size_t kAhead = 4 * kPrefetchAhead;  // a turn here is a few instructions
        if (head + kAhead < queue.size()) {
            Prefetch(queue[head + kAhead]);
        }
        btDbvtNode* node = queue[head];
        if (node->isinternal()) {
            for (btDbvtNode* child : node->childs) {
                if (queue.size() <= head + kAhead) {
                    Prefetch(child);
                }
                queue.push_back(child);
            }
            scratch.spareNodes.push_back(node);
        } else if (drop(node)) {
            scratch.spareNodes.push_back(node);
        } else {
            scratch.leaves.push_back(LeafOf(node));
        }
    }
    queue.clear();
    tree.m_root = nullptr;
    tree.m_leaves = 0;
}

// Spreads the low 10 bits of `v` to every third bit of the result.
std::uint32_t Spread(std::uint32_t v) {
    v &= 0x3FFu;
    v = (v | (v << 16)) & 0x030000FFu;
    v = (v | (v << 8)) & 0x0300F00Fu;
    v = (v | (v << 4)) & 0x030C30C3u;
    v = (v | (v << 2)) & 0x09249249u;
    return v;
}

// Sorts the leaves along a Morton curve through their centres, in linear time: three passes of a
// stable radix sort over 30-bit keys. All axes share one scale, so that along a long, narrow level
// the curve follows the level's length first, as a split should.
void SortAlongCurve(FixedSetScratch& scratch) {
    std::vector<Leaf>& leaves = scratch.leaves;
    const std::size_t n = leaves.size();
    float lo[3] = {leaves[0].lo[0] + leaves[0].hi[0], leaves[0].lo[1] + leaves[0].hi[1],
                   leaves[0].lo[2] + leaves[0].hi[2]};
    float hi[3] = {lo[0], lo[1], lo[2]};
    for (const Leaf& leaf : leaves) {
        for (int a = 0; a < 3; ++a) {
            const float c = leaf.lo[a] + leaf.hi[a];  // twice the centre: the same order
            lo[a] = std::min(lo[a], c);
            hi[a] = std::max(hi[a], c);
        }
    }
    const float extent = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
    const float scale = extent > 0.0f ? 1023.0f / extent : 0.0f;
    // Key in the high half, the leaf's index in the low half.
    std::vector<std::uint64_t>& keys = scratch.keys;
    std::vector<std::uint64_t>& other = scratch.sortScratch;
    keys.resize(n);
    other.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t code = 0;
        for (int a = 0; a < 3; ++a) {
            const float c = (leaves[i].lo[a] + leaves[i].hi[a] - lo[a]) * scale;
            const float cell = c >= 0.0f ? std::min(c, 1023.0f) : 0.0f;  // not a number: the first
            code |= Spread(static_cast<std::uint32_t>(cell)) << (2 - a);
        }
        keys[i] = (static_cast<std::uint64_t>(code) << 32) | i;
    }
    constexpr int kDigit = 10;
    constexpr std::size_t kBuckets = std::size_t{1} << kDigit;
    std::size_t counts[kBuckets];
    for (int shift = 32; shift < 32 + 30; shift += kDigit) {
        std::fill(std::begin(counts), std::end(counts), 0);
        for (const std::uint64_t k : keys) {
            ++counts[(k >> shift) & (kBuckets - 1)];
        }
        std::size_t at = 0;
        for (std::size_t& c : counts) {
            const std::size_t here = c;
            c = at;
            at += here;
        }
        for (const std::uint64_t k : keys) {
            other[counts[(k >> shift) & (kBuckets - 1)]++] = k;
        }
        keys.swap(other);
    }
    std::vector<Leaf>& sorted = scratch.sorted;
    sorted.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        sorted[i] = leaves[static_cast<std::uint32_t>(keys[i])];
    }
    leaves.swap(sorted);
}

// Where a run of leaves sorted along the curve splits: at the first leaf on the far side of the
// highest bit in which the run's codes differ, so that each half covers a box of its own; in halves
// where all codes are the same.
std::size_t SplitAt(const std::uint64_t* keys, std::size_t count) {
    const auto first = static_cast<std::uint32_t>(keys[0] >> 32);
    const auto last = static_cast<std::uint32_t>(keys[count - 1] >> 32);
    if (first == last) {
        return count / 2;
    }
    const std::uint32_t bit = std::uint32_t{1} << (31 - std::countl_zero(first ^ last));
    const std::uint64_t* at = std::partition_point(keys, keys + count, [bit](std::uint64_t k) {
        return (static_cast<std::uint32_t>(k >> 32) & bit) == 0;
    });
    return static_cast<std::size_t>(at - keys);
}

// The tree over a run of leaves sorted along the curve, built in linear time; `volume` is set to
// the bounds of the subtree built.
btDbvtNode* Build(FixedSetScratch& scratch, const Leaf* first, const std::uint64_t* keys, std::size_t count,
                  btDbvtNode* parent, btDbvtVolume& volume) {
    if (count == 1) {
        first->node->parent = parent;
        volume = btDbvtVolume::FromMM(btVector3(first->lo[0], first->lo[1], first->lo[2]),
                                      btVector3(first->hi[0], first->hi[1], first->hi[2]));
        return first->node;
    }
    const std::size_t half = SplitAt(keys, count);
    btDbvtNode* node = NewNode(scratch);
    node->parent = parent;
    btDbvtVolume left, right;
    node->childs[0] = Build(scratch, first, keys, half, node, left);
    node->childs[1] = Build(scratch, first + half, keys + half, count - half, node, right);
    Merge(left, right, node->volume);
    volume = node->volume;
    return node;
}

void Rebuild(btDbvtBroadphase& broadphase, FixedSetScratch& scratch) {
    btDbvt& tree = broadphase.m_sets[1];
    std::vector<Leaf>& leaves = scratch.leaves;
    btDbvtVolume volume;
    if (leaves.empty()) {
        tree.m_root = nullptr;
    } else {
        SortAlongCurve(scratch);
        tree.m_root = Build(scratch, leaves.data(), scratch.keys.data(), leaves.size(), nullptr, volume);
    }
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

void ReleaseSpares(FixedSetScratch& scratch) {
    for (btDbvtNode* node : scratch.spareNodes) {
        btAlignedFree(node);
    }
    scratch.spareNodes.clear();
    for (btDbvtProxy* proxy : scratch.spareProxies) {
        btAlignedFree(proxy);
    }
    scratch.spareProxies.clear();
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
        auto* proxy = new (TakeBlock(scratch.spareProxies)) btDbvtProxy(lo, hi, o, kStaticGroup, kStaticMask);
        proxy->stage = kFixed;
        proxy->m_uniqueId = ++broadphase.m_gid;
        btDbvtNode* leaf = NewNode(scratch);
        leaf->volume = btDbvtVolume::FromMM(lo, hi);
        leaf->data = proxy;
        proxy->leaf = leaf;
        Append(proxy, broadphase.m_stageRoots[kFixed]);
        o->setBroadphaseHandle(proxy);
        scratch.leaves.push_back(LeafOf(leaf));
    }
    Rebuild(broadphase, scratch);
    PairWithMoving(broadphase);
    // What a scene that came after a leave did not take back goes: spares last one such turn.
    ReleaseSpares(scratch);
}

void LeaveFixedSet(btDbvtBroadphase& broadphase, btDispatcher& dispatcher,
                   const std::vector<btCollisionObject*>& objects, FixedSetScratch& scratch) {
    // One pass over the objects. A proxy without a client object is one that leaves: its pairs go
    // in one pass over the cache. A proxy Bullet moved out of the fixed set leaves alone. Each
    // object leads to its proxy: two misses one after another, overlapped by asking for each a
    // stage ahead of the next.
    scratch.proxies.clear();
    auto leave = [&](std::size_t i) {
        btCollisionObject& o = *objects[i];
        auto* proxy = static_cast<btDbvtProxy*>(o.getBroadphaseHandle());
        if (proxy->stage != kFixed) {
            RemoveStatic(broadphase, dispatcher, o);
            return;
        }
        proxy->m_clientObject = nullptr;
        o.setBroadphaseHandle(nullptr);
        scratch.proxies.push_back(proxy);
    };
    PipelinedWalk(
        objects.size(), leave, [&objects](std::size_t i) { PrefetchLine(HandleOf::In(objects[i])); },
        [&objects](std::size_t i) {
            Prefetch(static_cast<const btDbvtProxy*>(objects[i]->getBroadphaseHandle()));
        });
    PairDropper dropper;
    broadphase.m_paircache->processAllOverlappingPairs(&dropper, &dispatcher);
    scratch.leaves.clear();
    btDbvt& tree = broadphase.m_sets[1];
    if (scratch.proxies.size() == static_cast<std::size_t>(tree.m_leaves)) {
        // The whole set goes (a scene unloading): the walk needs no mark to tell leavers apart.
        TakeLeaves(tree, scratch, [](const btDbvtNode*) { return true; });
    } else {
        // A leaver's leaf is marked as its own parent, for the walk to see without a look at
        // the proxy.
        const auto& proxies = scratch.proxies;
        auto mark = [&proxies](std::size_t i) {
            btDbvtNode* leaf = proxies[i]->leaf;
            leaf->parent = leaf;
        };
        PipelinedWalk(
            proxies.size(), mark, [&proxies](std::size_t i) { Prefetch(proxies[i]); },
            [&proxies](std::size_t i) { Prefetch(proxies[i]->leaf); });
        TakeLeaves(tree, scratch, [](const btDbvtNode* leaf) { return leaf->parent == leaf; });
    }
    // The fixed stage's list holds exactly the set's proxies: made anew from those that stay,
    // instead of unlinking each that goes from neighbours anywhere in the heap.
    btDbvtProxy*& list = broadphase.m_stageRoots[kFixed];
    list = nullptr;
    for (const Leaf& leaf : scratch.leaves) {
        Append(static_cast<btDbvtProxy*>(leaf.node->data), list);
    }
    // Kept for the next scene's proxies, unread: a proxy is plain data.
    scratch.spareProxies.insert(scratch.spareProxies.end(), scratch.proxies.begin(), scratch.proxies.end());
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
