/*
 * Checks the Bullet in use in two ways and returns the differences as text. Field offsets and
 * sizes are first compared with recorded numbers; then one proxy goes through Bullet's own calls
 * and one object through AddStatic and RemoveStatic, with the trees and stage lists read after
 * each step. A failed check adds its line and the run goes on. The live checks share one
 * broadphase, so each step must leave it as the next expects.
 */
#include "platform/physics/bullet/bullet_layout.h"

#include <btBulletCollisionCommon.h>

#include <cstddef>
#include <string>

#include "platform/physics/bullet/fixed_set.h"

namespace canopy::detail {
namespace {

// Where member `m` lies in a C, read from an object (offsetof is not defined for these classes).
template <class C, class M>
std::size_t OffsetIn(const C& object, M C::*m) {
    return static_cast<std::size_t>(reinterpret_cast<const char*>(&(object.*m)) -
                                    reinterpret_cast<const char*>(&object));
}

// m_broadphaseHandle is protected in btCollisionObject, so a derived class has to name it. The
// member pointer still has the base's type, which lets Offset read a plain btCollisionObject
// without a cast.
struct HandleOf : btCollisionObject {
    static std::size_t Offset(const btCollisionObject& o) {
        return OffsetIn(o, &HandleOf::m_broadphaseHandle);
    }
};

class Report {
public:
    void Expect(bool ok, const std::string& what) {
        if (!ok) {
            text_ += what;
            text_ += '\n';
        }
    }
    // Serves for sizes too, with the same wording. A field recorded at 216 but found at 220 gives
    // "lies at byte 220, not 216 as in Bullet 3.24" after its name.
    void Offset(const char* name, std::size_t actual, std::size_t expected) {
        Expect(actual == expected, std::string(name) + " lies at byte " + std::to_string(actual) + ", not " +
                                       std::to_string(expected) + " as in Bullet 3.24");
    }
    [[nodiscard]] std::string Text() const { return text_; }

private:
    std::string text_;
};

}  // namespace

std::string BulletLayoutMismatch() {
    Report r;
    r.Expect(BT_BULLET_VERSION == kFixedSetBulletVersion,
             "Bullet " + std::to_string(BT_BULLET_VERSION) + " is installed; the fixed set was written for " +
                 std::to_string(kFixedSetBulletVersion));

    // The fields the fixed set touches, where Bullet 3.24 keeps them on a 64-bit machine in single
    // precision (the build Debian ships).
    btDbvtBroadphase broadphase;  // made by the library's own code
    // The offsets below depend on these two widths. m_sets at 8 holds two trees of 64 bytes, which
    // puts m_stageRoots at 136; its three 8-byte pointers end at 160, where m_paircache begins.
    r.Expect(sizeof(void*) == 8 && sizeof(btScalar) == 4,
             "the recorded layout is for 64-bit pointers and single-precision Bullet");
    r.Offset("btDbvtBroadphase::m_sets", OffsetIn(broadphase, &btDbvtBroadphase::m_sets), 8);
    r.Offset("btDbvtBroadphase::m_stageRoots", OffsetIn(broadphase, &btDbvtBroadphase::m_stageRoots), 136);
    r.Offset("btDbvtBroadphase::m_paircache", OffsetIn(broadphase, &btDbvtBroadphase::m_paircache), 160);
    r.Offset("btDbvtBroadphase::m_fixedleft", OffsetIn(broadphase, &btDbvtBroadphase::m_fixedleft), 192);
    r.Offset("btDbvtBroadphase::m_gid", OffsetIn(broadphase, &btDbvtBroadphase::m_gid), 216);
    r.Offset("btDbvtBroadphase::m_needcleanup", OffsetIn(broadphase, &btDbvtBroadphase::m_needcleanup), 222);
    // STAGECOUNT doubles as the index of the fixed set's stage list, the last of the three.
    r.Expect(btDbvtBroadphase::STAGECOUNT == 2, "btDbvtBroadphase::STAGECOUNT is not 2");
    // A reference, not a copy: the checks further down read the fixed tree's live state through
    // it.
    const btDbvt& tree = broadphase.m_sets[1];
    r.Offset("btDbvt::m_root", OffsetIn(tree, &btDbvt::m_root), 0);
    r.Offset("btDbvt::m_lkhd", OffsetIn(tree, &btDbvt::m_lkhd), 16);
    r.Offset("btDbvt::m_leaves", OffsetIn(tree, &btDbvt::m_leaves), 20);
    r.Offset("btDbvt::m_opath", OffsetIn(tree, &btDbvt::m_opath), 24);
    const btDbvtProxy proxyLayout(btVector3(0, 0, 0), btVector3(1, 1, 1), nullptr, 0, 0);
    // The last field, a 4-byte stage at 80, ends at 84; pointer alignment rounds the size up to
    // 88.
    r.Offset("sizeof(btDbvtProxy)", sizeof(btDbvtProxy), 88);
    r.Offset("btDbvtProxy::leaf", OffsetIn(proxyLayout, &btDbvtProxy::leaf), 56);
    r.Offset("btDbvtProxy::links", OffsetIn(proxyLayout, &btDbvtProxy::links), 64);
    r.Offset("btDbvtProxy::stage", OffsetIn(proxyLayout, &btDbvtProxy::stage), 80);
    r.Offset("sizeof(btDbvtNode)", sizeof(btDbvtNode), 56);
    btDbvtNode node{};
    r.Offset("btDbvtNode::parent", OffsetIn(node, &btDbvtNode::parent), 32);
    r.Offset("btDbvtNode::childs", OffsetIn(node, &btDbvtNode::childs), 40);
    // childs and data share a union, so both lie at 40: an inner node keeps two children where a
    // leaf keeps its proxy.
    r.Offset("btDbvtNode::data", OffsetIn(node, &btDbvtNode::data), 40);
    btCollisionObject object;
    r.Offset("btCollisionObject::m_broadphaseHandle", HandleOf::Offset(object), 192);

    // The library's own calls, on the fields as these headers see them: a new proxy starts in the
    // moving tree at the current stage's list; the fixed set's move leaves it where Bullet's removal
    // finds it.
    r.Expect(!tree.m_root && tree.m_leaves == 0 && broadphase.m_fixedleft == 0 && broadphase.m_gid == 0 &&
                 !broadphase.m_stageRoots[0] && !broadphase.m_stageRoots[btDbvtBroadphase::STAGECOUNT],
             "a new btDbvtBroadphase's trees, stage lists or counters are not empty where read");
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btBoxShape box(btVector3(1, 1, 1));
    object.setCollisionShape(&box);
    const btVector3 lo(-1, -1, -1), hi(1, 1, 1);
    auto* created = static_cast<btDbvtProxy*>(
        broadphase.createProxy(lo, hi, BOX_SHAPE_PROXYTYPE, &object, 1, -1, &dispatcher));
    // Bullet raises m_gid before handing it out, so the first proxy's id is 1 and equals the
    // counter.
    r.Expect(created->leaf && created->leaf->data == created && broadphase.m_sets[0].m_leaves == 1 &&
                 broadphase.m_stageRoots[created->stage] == created && !created->links[0] &&
                 created->m_uniqueId == broadphase.m_gid,
             "createProxy does not leave its proxy, leaf and stage list as the fixed set reads them");
    // Must come before AddStatic, because the check after that call expects the moving tree to
    // have no leaves.
    broadphase.destroyProxy(created, &dispatcher);

    AddStatic(broadphase, dispatcher, object);
    auto* fixed = static_cast<btDbvtProxy*>(object.getBroadphaseHandle());
    r.Expect(InFixedSet(object) && tree.m_leaves == 1 && tree.m_root == fixed->leaf &&
                 broadphase.m_stageRoots[btDbvtBroadphase::STAGECOUNT] == fixed &&
                 broadphase.m_sets[0].m_leaves == 0,
             "a static object does not land in the fixed tree and its stage list");
    // This pass ages the moving stage lists and shifts proxies that stayed still into the fixed
    // tree; one that is already there has to stay put.
    broadphase.calculateOverlappingPairs(&dispatcher);  // the library's pass over both trees
    r.Expect(InFixedSet(object) && tree.m_leaves == 1,
             "the library's step moved a still object out of the fixed set");
    RemoveStatic(broadphase, dispatcher, object);
    r.Expect(
        !tree.m_root && tree.m_leaves == 0 && !broadphase.m_stageRoots[btDbvtBroadphase::STAGECOUNT],
        "destroyProxy does not take a fixed-set proxy out of the tree and stage list the fixed set keeps");
    return r.Text();
}

}  // namespace canopy::detail
