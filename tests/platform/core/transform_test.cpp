/*
 * Checks how transforms combine down a hierarchy, how parents and sibling order change, and how
 * rect transforms get their place from anchors. The tests build small trees of scene objects, set
 * values at one level and read the derived values at another. World placement depends on each
 * ancestor, so a change to a parent must show in its children without a call on them. Most
 * comparisons allow a small error, while the one for the combined setter is made bit by bit.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/rect_transform.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform_watcher.h"
#include "tests/support/engine_fixture.h"

namespace canopy::testing {
namespace {

class Transforms : public EngineFixture {};

// The tolerance is absolute and applies to each component on its own.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(Transforms, WorldPlacementComposesDownTheHierarchy) {
    auto& parent = SceneObject::Create("p");
    auto& child = SceneObject::Create("c", &parent.transform());
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetRotation(Quaternion::Euler(0, 90, 0));
    parent.transform().SetLocalScale({2, 2, 2});
    child.transform().SetLocalPosition({0, 0, 1});

    // +z turned 90 degrees about y points along +x; doubled by the parent's scale.
    ExpectNear(child.transform().position(), {12, 0, 0});
    ExpectNear(child.transform().forward(), {1, 0, 0});
    ExpectNear(child.transform().lossyScale(), {2, 2, 2});
    // The way back: (12, 0, 0) lies 2 along x from the parent, which turns back to 2 along z and
    // is halved by the scale to 1.
    ExpectNear(parent.transform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});
    ExpectNear(child.transform().worldToLocalMatrix().MultiplyPoint3x4(child.transform().position()),
               {0, 0, 0});

    parent.transform().SetPosition({0, 5, 0});
    ExpectNear(child.transform().position(), {2, 5, 0});  // moving the parent moves the child
}

TEST_F(Transforms, SettingPositionAndRotationTogetherIsSettingOneThenTheOther) {
    // The same local values, bit for bit, as SetPosition then SetRotation, under a parent that
    // turns, scales and moves; the children follow, and a watcher below hears of it once.
    struct CountingWatcher final : TransformWatcher {
        // Counts calls rather than noting that one came, so a second notification for the same
        // change would show.
        int heard = 0;
        void OnTransformChanged(Transform&) override { ++heard; }
    };
    // Builds a parent, the object under test and a child with the same values each time, so the
    // two trees differ only in the setters called later.
    auto make = [](const char* name) -> Transform& {
        auto& parent = SceneObject::Create(name);
        parent.transform().SetPosition({3, -1, 2});
        parent.transform().SetRotation(Quaternion::Euler(10, 70, -20));
        parent.transform().SetLocalScale({2, 0.5f, 1.5f});
        auto& self = SceneObject::Create("self", &parent.transform());
        SceneObject::Create("child", &self.transform()).transform().SetLocalPosition({0, 1, 0});
        return self.transform();
    };
    Transform& together = make("together");
    Transform& apart = make("apart");
    CountingWatcher watcher;
    // The watch sits on the child, not on the object being set, so it hears only of a change
    // passed down the hierarchy.
    Transform& watched = together.GetChild(0);
    watched.AddWatch(watcher);
    const std::uint32_t before = together.version();
    const Vector3 p{1.25f, 7.5f, -3.0f};
    const Quaternion q = Quaternion::Euler(33, -12, 81);
    together.SetPositionAndRotation(p, q);
    apart.SetPosition(p);
    apart.SetRotation(q);
    // Copies each float into an integer of the same size and compares the bit patterns. Unlike a
    // float comparison, this also tells 0.0 from -0.0. The copy goes through memcpy because
    // reading a float through an integer pointer is undefined behaviour.
    auto bits = [](Vector3 v, Quaternion r) {
        std::vector<std::uint32_t> out;
        for (const float f : {v.x, v.y, v.z, r.x, r.y, r.z, r.w}) {
            std::uint32_t b = 0;
            std::memcpy(&b, &f, sizeof b);
            out.push_back(b);
        }
        return out;
    };
    EXPECT_EQ(bits(together.localPosition(), together.localRotation()),
              bits(apart.localPosition(), apart.localRotation()));
    EXPECT_EQ(bits(together.GetChild(0).position(), together.GetChild(0).rotation()),
              bits(apart.GetChild(0).position(), apart.GetChild(0).rotation()));
    EXPECT_NE(together.version(), before);
    EXPECT_TRUE(watched.hasChanged());
    // Position and rotation both changed, yet they count as one change; setting them one after the
    // other could notify twice.
    EXPECT_EQ(watcher.heard, 1);
    // The watcher is a local variable while the transform stays in the scene, so the watch is
    // taken off before the watcher goes out of scope.
    watched.RemoveWatch();
}

TEST_F(Transforms, ReparentingKeepsWorldOrLocalPlacement) {
    auto& a = SceneObject::Create("a");
    auto& b = SceneObject::Create("b");
    auto& x = SceneObject::Create("x");
    a.transform().SetPosition({1, 2, 3});
    b.transform().SetPosition({-5, 0, 0});
    b.transform().SetRotation(Quaternion::Euler(0, 0, 90));

    x.transform().SetParent(&a.transform());
    x.transform().SetPosition({4, 4, 4});
    // Keeps the world position by working out new local values. Relative to b the point is (9, 4,
    // 4), and turning it back by 90 degrees about z gives the local position (4, -9, 4).
    x.transform().SetParent(&b.transform(), true);
    ExpectNear(x.transform().position(), {4, 4, 4});

    const Vector3 local = x.transform().localPosition();
    // Keeps the local values instead, so the object moves in the world: (4, -9, 4) under a, which
    // is not turned, lands at (5, -7, 7).
    x.transform().SetParent(&a.transform(), false);
    ExpectNear(x.transform().localPosition(), local);
    ExpectNear(x.transform().position(), a.transform().TransformPoint(local));

    x.transform().SetParent(nullptr);
    EXPECT_EQ(x.transform().parent(), nullptr);
    // Without a parent the object is a root of its scene again, next to a and b.
    EXPECT_EQ(x.scene().rootCount(), 3);
}

TEST_F(Transforms, ChildrenKeepTheirOrder) {
    auto& p = SceneObject::Create("p");
    for (const char* n : {"a", "b", "c"}) {
        SceneObject::Create(n, &p.transform());
    }
    // Joins the names in child order, so one string comparison checks the whole order.
    auto names = [&] {
        std::string s;
        for (int i = 0; i < p.transform().childCount(); ++i) {
            s += p.transform().GetChild(i).name();
        }
        return s;
    };
    EXPECT_EQ(names(), "abc");
    p.transform().GetChild(2).SetAsFirstSibling();
    EXPECT_EQ(names(), "cab");
    // Child 0 is c at this point. Moving it to index 1 puts it between a and b, and those two keep
    // their order.
    p.transform().GetChild(0).SetSiblingIndex(1);
    EXPECT_EQ(names(), "acb");
    // One past the end and one before the start; both throw, while a lookup by an unknown name
    // gives null.
    EXPECT_THROW((void)p.transform().GetChild(3), std::out_of_range);
    EXPECT_THROW((void)p.transform().GetChild(-1), std::out_of_range);
    EXPECT_EQ(p.transform().Find("b")->name(), "b");
    EXPECT_EQ(p.transform().Find("zz"), nullptr);
}

TEST_F(Transforms, CyclesAreRefused) {
    auto& a = SceneObject::Create("a");
    auto& b = SceneObject::Create("b", &a.transform());
    // b is already below a, so this would close a loop. The call is refused with a logged error
    // and a stays a root.
    a.transform().SetParent(&b.transform());
    EXPECT_EQ(a.transform().parent(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "own descendant"));
}

TEST_F(Transforms, ParentingUnderAnInactiveObjectDeactivates) {
    struct Flag : Behaviour {
        void OnDisable() override { ++disabled; }
        int disabled = 0;
    };
    auto& off = SceneObject::Create("off");
    off.SetActive(false);
    auto& x = SceneObject::Create("x");
    auto& flag = x.AddComponent<Flag>();
    x.transform().SetParent(&off.transform());
    EXPECT_FALSE(x.activeInHierarchy());
    // The object itself was never set inactive; the new parent's state reaches it, and its
    // component hears of that exactly once.
    EXPECT_EQ(flag.disabled, 1);
}

TEST_F(Transforms, RectTransformsDeriveFromAnchors) {
    auto& canvas = SceneObject::CreateUI("canvas");
    RectTransform& root = *canvas.rectTransform();
    root.SetSizeDelta({1080, 1920});
    auto& panel = SceneObject::CreateUI("panel", &root);
    RectTransform& r = *panel.rectTransform();

    // Stretched over the parent with 10 px margins, except 100 px at the bottom.
    r.SetAnchorMin({0, 0});
    r.SetAnchorMax({1, 1});
    r.SetOffsetMin({10, 100});
    r.SetOffsetMax({-10, -10});
    // The parent's 1080 less the margins of 10 and 10 leaves 1060, and 1920 less 100 and 10 leaves
    // 1810. The size delta is the size less the span of the anchors, hence -20 and -110.
    EXPECT_FLOAT_EQ(r.rect().width, 1060.0f);
    EXPECT_FLOAT_EQ(r.rect().height, 1810.0f);
    EXPECT_FLOAT_EQ(r.sizeDelta().x, -20.0f);
    EXPECT_FLOAT_EQ(r.sizeDelta().y, -110.0f);
    EXPECT_FLOAT_EQ(r.offsetMin().x, 10.0f);
    EXPECT_FLOAT_EQ(r.offsetMax().y, -10.0f);
    // The pivot (centre) sits 45 px above the parent's centre.
    EXPECT_FLOAT_EQ(r.localPosition().x, 0.0f);
    // The bottom margin is 100 and the top one 10, so the centre rises by half the difference, 45.
    EXPECT_FLOAT_EQ(r.localPosition().y, 45.0f);

    // A corner-anchored button keeps its place when the parent grows.
    auto& button = SceneObject::CreateUI("button", &root);
    RectTransform& b = *button.rectTransform();
    // Both anchors sit on one point, the parent's bottom right corner, so the size is the size
    // delta alone and does not follow the parent.
    b.SetAnchorMin({1, 0});
    b.SetAnchorMax({1, 0});
    b.SetPivot({1, 0});
    b.SetSizeDelta({200, 80});
    b.SetAnchoredPosition({-20, 20});
    EXPECT_FLOAT_EQ(b.localPosition().x, 540.0f - 20.0f);
    // The centre pivot puts the parent's right edge at 1000 and its bottom edge at -500, and the
    // button keeps its 20 px distance from both.
    root.SetSizeDelta({2000, 1000});
    EXPECT_FLOAT_EQ(b.localPosition().x, 1000.0f - 20.0f);
    EXPECT_FLOAT_EQ(b.localPosition().y, -500.0f + 20.0f);
    EXPECT_FLOAT_EQ(r.rect().width, 1980.0f) << "stretched children follow the parent's size";

    // The parent's centre lies 1000 px to the left of the anchor at its right edge, so the
    // anchored x becomes -1000.
    b.SetLocalPosition({0, 0, 0});
    EXPECT_FLOAT_EQ(b.anchoredPosition().x, -1000.0f) << "setting the position writes the anchored position";
}

}  // namespace
}  // namespace canopy::testing
