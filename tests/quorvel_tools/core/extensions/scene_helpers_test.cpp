/*
 * Helpers that set layers, find and add components, list or destroy children, test layer masks and
 * move panel edges are checked here on a small scene. The fixture builds the same five-object tree
 * for each scene test, with one component type placed on three of the objects so that filters have
 * something to keep and something to drop. Destruction is deferred, so those tests look at the
 * objects once before and once after running a frame. They watch through weak handles, because the
 * plain references say nothing about whether an object still exists.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/layers.h"
#include "platform/core/rect_transform.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "quorvel_tools/core/extensions/game_object_x.h"
#include "quorvel_tools/core/extensions/layer_mask_x.h"
#include "quorvel_tools/core/extensions/object_x.h"
#include "quorvel_tools/core/extensions/rect_transform_x.h"
#include "quorvel_tools/core/extensions/transform_x.h"
#include "tests/support/engine_fixture.h"

namespace QuorvelTools::Core::Extensions {
namespace {

using canopy::Ref;
using canopy::SceneObject;
using canopy::Transform;

class Marker : public canopy::Behaviour {
public:
    int value = 0;
};
// Attached to no object in the tree, so a search for it must come back empty.
class Other : public canopy::Behaviour {};

// root
//   a (Marker)
//     a1 (Marker)
//   b
//   c (Marker)
class SceneHelpers : public canopy::testing::EngineFixture {
protected:
    // Members are initialised in the order of their declaration, and a child needs its parent's
    // transform, so root has to come before a, and a before a1. The creation order also gives the
    // sibling order a, b, c that the list and tie tests expect.
    SceneHelpers()
        : root(SceneObject::Create("root")),
          a(SceneObject::Create("a", &root.transform())),
          a1(SceneObject::Create("a1", &a.transform())),
          b(SceneObject::Create("b", &root.transform())),
          c(SceneObject::Create("c", &root.transform())) {
        a.AddComponent<Marker>();
        a1.AddComponent<Marker>();
        c.AddComponent<Marker>();
    }

    // These references do not own the objects. Once a test has destroyed one and run a frame, it
    // must not be used through them any more.
    SceneObject& root;
    SceneObject& a;
    SceneObject& a1;
    SceneObject& b;
    SceneObject& c;
};

TEST_F(SceneHelpers, SetLayerReachesGrandchildrenOnlyWhenRecursive) {
    GameObjectX::SetLayer(root, 4, false);
    EXPECT_EQ(root.layer(), 4);
    EXPECT_EQ(a.layer(), 0);
    EXPECT_EQ(a1.layer(), 0);

    // A different number from the first call, so that root cannot pass with the layer it already
    // had.
    GameObjectX::SetLayer(root, 7, true);
    for (const SceneObject* o : {&root, &a, &a1, &b, &c}) {
        EXPECT_EQ(o->layer(), 7) << o->name();
    }
}

TEST_F(SceneHelpers, GetOrAddComponentAddsOnlyWhenMissing) {
    Marker& existing = *a.GetComponent<Marker>();
    EXPECT_EQ(&GameObjectX::GetOrAddComponent<Marker>(a), &existing);
    EXPECT_EQ(a.GetComponents<Marker>().size(), 1u);

    Marker& added = GameObjectX::GetOrAddComponent<Marker>(b);
    EXPECT_EQ(b.GetComponent<Marker>(), &added);
    EXPECT_EQ(&GameObjectX::GetOrAddComponent<Marker>(b), &added);
    EXPECT_EQ(b.GetComponents<Marker>().size(), 1u);
}

TEST_F(SceneHelpers, FindClosestTakesTheSmallestDistanceAndTheFirstOnTies) {
    // Positions count in world space: a1 has to lie 3 from the origin although its parent stands
    // at x = 10.
    a.transform().SetPosition({10, 0, 0});
    a1.transform().SetPosition({-3, 0, 0});
    c.transform().SetPosition({0, 3, 0});

    // From (9, 0, 0) the distances are 1 to a, about 9.5 to c and 12 to a1. From (0, 2, 0) they
    // are 1 to c, about 3.6 to a1 and about 10.2 to a.
    EXPECT_EQ(GameObjectX::FindClosestObjectsOfType<Marker>({9, 0, 0}), a.GetComponent<Marker>());
    EXPECT_EQ(GameObjectX::FindClosestObjectsOfType<Marker>({0, 2, 0}), c.GetComponent<Marker>());
    // a1 and c are both 3 away from the origin: a1 comes first in the scene.
    EXPECT_EQ(GameObjectX::FindClosestObjectsOfType<Marker>({0, 0, 0}), a1.GetComponent<Marker>());
    // Inactive objects are not candidates.
    a1.SetActive(false);
    EXPECT_EQ(GameObjectX::FindClosestObjectsOfType<Marker>({0, 0, 0}), c.GetComponent<Marker>());
    EXPECT_EQ(GameObjectX::FindClosestObjectsOfType<Other>({0, 0, 0}), nullptr);
}

TEST_F(SceneHelpers, ChildrenListsHoldDirectChildrenInOrder) {
    const std::vector<Transform*> all{&a.transform(), &b.transform(), &c.transform()};
    EXPECT_EQ(TransformX::GetOnlyChildren(root.transform()), all);
    // a1 carries the component too but is a grandchild, so it is left out.
    const std::vector<Transform*> marked{&a.transform(), &c.transform()};
    EXPECT_EQ(TransformX::GetOnlyChildrenOfType<Marker>(root.transform()), marked);
    EXPECT_TRUE(TransformX::GetOnlyChildren(b.transform()).empty());
}

TEST_F(SceneHelpers, SafeDestroyTakesEffectAtTheEndOfTheFrame) {
    Ref<SceneObject> ref(&b);
    SceneObject* cleared = ObjectX::SafeDestroy(&b, true);
    EXPECT_EQ(cleared, nullptr);
    EXPECT_TRUE(ref.IsAlive());  // forceImmediate changes nothing
    EXPECT_EQ(root.transform().childCount(), 3);
    Frame();
    EXPECT_FALSE(ref.IsAlive());
    EXPECT_EQ(root.transform().childCount(), 2);

    Ref<Marker> marker(c.GetComponent<Marker>());
    // The returned handle is empty at once, while the one passed in stays alive until the frame
    // ends. A caller drops its own handle by assigning the result to it.
    const Ref<Marker> after = ObjectX::SafeDestroy(marker);
    EXPECT_FALSE(after.IsAlive());
    EXPECT_TRUE(marker.IsAlive());
    Frame();
    EXPECT_FALSE(marker.IsAlive());
    EXPECT_TRUE(Ref<SceneObject>(&c).IsAlive());  // only the component went

    // Null is accepted and returned. The cast gives the argument a type, which a bare nullptr
    // lacks.
    EXPECT_EQ(ObjectX::SafeDestroy(static_cast<SceneObject*>(nullptr)), nullptr);
}

TEST_F(SceneHelpers, SafeDestroyChildrenOfTypeLeavesTheOthers) {
    // The handles are taken before anything is destroyed, so they can still be asked after the
    // objects are gone.
    const Ref<SceneObject> ra(&a), rb(&b), rc(&c), ra1(&a1);
    TransformX::SafeDestroyChildrenOfType<Marker>(root.transform());
    EXPECT_TRUE(ra.IsAlive());
    Frame();
    EXPECT_FALSE(ra.IsAlive());
    EXPECT_FALSE(ra1.IsAlive());  // with its parent
    EXPECT_FALSE(rc.IsAlive());
    EXPECT_TRUE(rb.IsAlive());

    // Only b is left by now, so this call shows that the version without a type filter removes it
    // and spares root itself.
    TransformX::SafeDestroyChildren(root.transform());
    EXPECT_TRUE(rb.IsAlive());
    Frame();
    EXPECT_FALSE(rb.IsAlive());
    EXPECT_EQ(root.transform().childCount(), 0);
    EXPECT_TRUE(Ref<SceneObject>(&root).IsAlive());
}

TEST(LayerMaskXContains, BitsModuloThirtyTwo) {
    const canopy::LayerMask mask((1u << 0) | (1u << 3) | (1u << 31));
    struct Case {
        int layer;
        bool contained;
    };
    // The layer is reduced to its low five bits before the lookup: 35 becomes 3 and -1 becomes 31,
    // both set, while 33 becomes 1, which is not.
    const Case cases[] = {{0, true},  {3, true},  {35, true},  {31, true}, {-1, true},
                          {1, false}, {4, false}, {33, false}, {30, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(LayerMaskX::Contains(mask, c.layer), c.contained) << c.layer;
    }
    EXPECT_FALSE(LayerMaskX::Contains(canopy::LayerMask(0u), 0));
}

TEST_F(SceneHelpers, RectTransformEdgesSetOneOffsetCoordinate) {
    SceneObject& panel = SceneObject::CreateUI("panel");
    canopy::RectTransform& rt = *panel.rectTransform();
    // With the anchors on opposite corners of the parent, the offsets are distances from the
    // parent's edges. The four starting values differ, so a setter that touched the wrong
    // coordinate would show.
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({1, 1});
    rt.SetOffsetMin({1, 2});
    rt.SetOffsetMax({-3, -4});

    RectTransformX::SetLeft(rt, 10);
    EXPECT_EQ(rt.offsetMin(), (canopy::Vector2{10, 2}));
    RectTransformX::SetBottom(rt, 20);
    EXPECT_EQ(rt.offsetMin(), (canopy::Vector2{10, 20}));
    // Right and top are stored negated, 30 as -30, because offsetMax points outwards from the
    // upper right corner. A positive argument thus moves the edge inwards on all four sides.
    RectTransformX::SetRight(rt, 30);
    EXPECT_EQ(rt.offsetMax(), (canopy::Vector2{-30, -4}));
    RectTransformX::SetTop(rt, 40);
    EXPECT_EQ(rt.offsetMax(), (canopy::Vector2{-30, -40}));
}

}  // namespace
}  // namespace QuorvelTools::Core::Extensions
