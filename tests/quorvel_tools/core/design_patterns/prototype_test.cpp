/*
 * Checks a component that acts as a template, hands out copies of itself and pools the ones given
 * back. MakeTemplate builds a Card and runs a frame, which leaves the template inactive; the tests
 * then call Clone and Unclone and follow the active state, the hook counters and the identity of
 * the pointers. A copy knows its template through Original, and Unclone returns it to that
 * template's pool for the next Clone. The last cases destroy the template while copies exist and
 * try a class that the content registry cannot copy.
 */
#include "quorvel_tools/core/design_patterns/prototype.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/content/type_registry.h"
#include "platform/core/rect_transform.h"
#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"
#include "platform/core/scene_object.h"
#include "tests/support/engine_fixture.h"

namespace QuorvelTools::Core::DesignPatterns {
namespace {

// The counters belong to each card, so a test can tell a real hand-out or return from a call that
// was ignored.
class Card : public Prototype<Card> {
public:
    std::string label;
    int cloned = 0;
    int uncloned = 0;

protected:
    void OnClone() override { ++cloned; }
    void OnUnclone() override { ++uncloned; }
};

// Not registered: the content registry cannot copy it.
class Unregistered : public Prototype<Unregistered> {
protected:
    void OnClone() override {}
    void OnUnclone() override {}
};

// The label has to be listed as a field, since the copy test expects "ace" to arrive in the copy;
// the two counters are not listed.
CANOPY_REGISTER_TYPE_WITH(Card, "PrototypeTest.Card",
                          [](canopy::TypeBuilder<Card>& type) { type.Field("label", &Card::label); });

class PrototypeTest : public canopy::testing::EngineFixture {
protected:
    // A template under a list object, placed away from identity; `ui` gives it a UI rectangle.
    Card& MakeTemplate(bool ui) {
        canopy::SceneObject& list = canopy::SceneObject::Create("List", nullptr, ui);
        // The offset makes local and world positions differ: the card sits at local x 1 but world
        // x 101, so a copy that mixed up the two would fail the position check.
        list.transform().SetLocalPosition({100.0f, 0.0f, 0.0f});
        canopy::SceneObject& o = canopy::SceneObject::Create("Card", &list.transform(), ui);
        o.transform().SetLocalPosition({1.0f, 2.0f, 3.0f});
        o.transform().SetLocalRotation(canopy::Quaternion::Euler({0.0f, 90.0f, 0.0f}));
        o.transform().SetLocalScale({2.0f, 2.0f, 2.0f});
        if (auto* rect = o.rectTransform()) {
            rect->SetAnchorMin({0.0f, 1.0f});
            rect->SetAnchorMax({1.0f, 1.0f});
            rect->SetPivot({0.5f, 1.0f});
            rect->SetSizeDelta({-20.0f, 80.0f});
        }
        Card& card = o.AddComponent<Card>();
        card.label = "ace";
        Frame();  // before its first frame the template hides itself
        return card;
    }
};

TEST_F(PrototypeTest, TemplateHidesAndHandsOutPlacedCopies) {
    for (const bool ui : {false, true}) {
        SCOPED_TRACE(ui ? "UI element" : "scene object");
        Card& original = MakeTemplate(ui);
        EXPECT_FALSE(original.sceneObject().activeSelf());
        EXPECT_TRUE(original.IsOriginal());

        Card* copy = original.Clone();
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, &original);
        EXPECT_TRUE(copy->sceneObject().activeSelf());
        EXPECT_EQ(copy->label, "ace");
        EXPECT_EQ(copy->cloned, 1);
        EXPECT_FALSE(copy->IsOriginal());
        EXPECT_EQ(copy->Original(), &original);

        const canopy::Transform& from = original.transform();
        const canopy::Transform& to = copy->transform();
        EXPECT_EQ(to.parent(), from.parent());
        EXPECT_EQ(to.localPosition(), from.localPosition());
        EXPECT_EQ(to.localScale(), from.localScale());
        // Rotations are floating-point quaternions, so the angle between them is held to a small
        // tolerance instead of being compared exactly.
        EXPECT_NEAR(canopy::Quaternion::Angle(to.localRotation(), from.localRotation()), 0.0f, 1e-3f);
        ASSERT_EQ(copy->sceneObject().rectTransform() != nullptr, ui);
        if (ui) {
            const auto& a = *original.sceneObject().rectTransform();
            const auto& b = *copy->sceneObject().rectTransform();
            EXPECT_EQ(b.anchorMin(), a.anchorMin());
            EXPECT_EQ(b.anchorMax(), a.anchorMax());
            EXPECT_EQ(b.pivot(), a.pivot());
            EXPECT_EQ(b.sizeDelta(), a.sizeDelta());
        }
        // The template hid itself in its first frame, so the copy, which has the same component,
        // must be taken through a frame as well.
        Frame();
        EXPECT_TRUE(copy->sceneObject().activeSelf()) << "a copy does not hide itself";
    }
}

TEST_F(PrototypeTest, GivenBackCopiesAreReusedLastInFirstOut) {
    Card& original = MakeTemplate(false);
    Card* a = original.Clone();
    Card* b = original.Clone();
    // Giving back a and then b leaves b on top, so the next two calls to Clone return b and then
    // a.
    a->Unclone();
    b->Unclone();
    EXPECT_FALSE(a->sceneObject().activeSelf());
    EXPECT_EQ(b->uncloned, 1);

    EXPECT_EQ(original.Clone(), b);
    EXPECT_EQ(original.Clone(), a);
    // One for the first hand-out and one for the reuse: OnClone also runs for a copy that comes
    // out of the pool.
    EXPECT_EQ(a->cloned, 2);
    EXPECT_EQ(a->uncloned, 1);
    EXPECT_TRUE(a->sceneObject().activeSelf());
    EXPECT_NE(original.Clone(), a) << "the pool is empty again: a new copy";
}

TEST_F(PrototypeTest, ACopyGivenBackTwiceIsPooledOnce) {
    Card& original = MakeTemplate(false);
    Card* copy = original.Clone();
    copy->Unclone();
    // The second return is ignored and runs no hook. Were the copy pooled twice, both calls to
    // Clone below would yield the same pointer.
    copy->Unclone();
    EXPECT_EQ(copy->uncloned, 1);
    EXPECT_EQ(original.Clone(), copy);
    Card* next = original.Clone();
    EXPECT_NE(next, copy) << "one copy is never handed to two owners";
    EXPECT_TRUE(copy->sceneObject().activeSelf());
}

TEST_F(PrototypeTest, UncloneOnTheTemplateDoesNothing) {
    Card& original = MakeTemplate(false);
    original.Unclone();
    EXPECT_EQ(original.uncloned, 0);
    Card* copy = original.Clone();
    EXPECT_NE(copy, &original);
}

TEST_F(PrototypeTest, DestroyingTheTemplateTakesOnlyThePooledCopies) {
    Card& original = MakeTemplate(false);
    Card* pooledCopy = original.Clone();
    Card* handedOut = original.Clone();
    // The copies are watched through Ref, which turns false once its object is destroyed; a raw
    // pointer could not show that.
    canopy::Ref<Card> pooled(pooledCopy);
    canopy::Ref<Card> out(handedOut);
    pooledCopy->Unclone();

    canopy::Object::Destroy(original.sceneObject());
    Frame();
    EXPECT_FALSE(pooled);
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->IsOriginal()) << "its template is gone";
    // Without a template there is no pool to return to, so Unclone leaves the copy active and runs
    // no hook, just as on a template.
    out->Unclone();
    EXPECT_TRUE(out->sceneObject().activeSelf());
    EXPECT_EQ(out->uncloned, 0);
}

TEST_F(PrototypeTest, AClassTheRegistryCannotCopyIsReported) {
    canopy::SceneObject& o = canopy::SceneObject::Create("Stranger");
    Unregistered& original = o.AddComponent<Unregistered>();
    Frame();
    // Taken after the template's first frame, so that only the failing Clone lies between the two
    // counts.
    const int before = canopy::SceneManager::GetActiveScene().rootCount();
    EXPECT_EQ(original.Clone(), nullptr);
    EXPECT_TRUE(log.Contains(canopy::LogLevel::Error, "Prototype: cannot copy 'Stranger'"));
    EXPECT_EQ(canopy::SceneManager::GetActiveScene().rootCount(), before) << "no half-made copy is left";
}

}  // namespace
}  // namespace QuorvelTools::Core::DesignPatterns
