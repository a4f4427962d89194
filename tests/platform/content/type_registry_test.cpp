/*
 * Exercises the type registry through the content system: values of many field kinds, inherited
 * fields, copies and whole object trees. The main pattern is a round trip: JSON is loaded, written
 * out with Content::WriteAsset or Content::WriteTemplate, saved under a second file name and
 * loaded again, and the checks are then made on the second result. References are compared by
 * pointer, which shows that loading the same path again yields the same shared asset. Files that
 * others refer to are written before the first load that needs them.
 */
#include <gtest/gtest.h>

#include "platform/content/content.h"
#include "platform/content/type_registry.h"
#include "platform/core/rect_transform.h"
#include "platform/core/scene_object.h"
#include "tests/platform/content/content_fixture.h"

namespace canopy::testing {
namespace {

// One value for each kind of field under test, chosen to differ from what an untouched member
// would likely hold. tint gives three numbers, to show that alpha may be left out; grid holds an
// empty row and others holds a null, to show that both keep their position. It refers to
// other.json, which a test must write before loading this.
constexpr const char* kEveryKind = R"({
  "type": "KindsAsset",
  "fields": {
    "count": -42,
    "speed": 2.5,
    "flag": true,
    "label": "umbrella",
    "mood": "Sleepy",
    "v2": [1, 2],
    "v3": [1, 2, 3],
    "v4": [1, 2, 3, 4],
    "rotation": [0, 90, 0],
    "tint": [0.5, 0.25, 1],
    "area": {"x": 1, "y": 2, "width": 30, "height": 40},
    "mask": ["Default", "Character"],
    "curve": {"keys": [{"time": 0, "value": 0, "outTangent": 2}, {"time": 1, "value": 1, "inTangent": 0}]},
    "steps": [0.5, 1.5],
    "grid": [[1, 2], [], [3]],
    "weights": {"open": 0.9, "shut": 0.1},
    "next": {"path": "other.json"},
    "others": [{"path": "other.json"}, null]
  }
})";

// Shared by the loaded, the reread and the copied asset, so the three are held to the same values.
// The ASSERT lines return from this helper only; the calling test goes on after a failure here.
void ExpectEveryKind(const KindsAsset& a, const KindsAsset* other) {
    EXPECT_EQ(a.count, -42);
    EXPECT_FLOAT_EQ(a.speed, 2.5f);
    EXPECT_TRUE(a.flag);
    EXPECT_EQ(a.label, "umbrella");
    EXPECT_EQ(a.mood, Mood::Sleepy);
    EXPECT_EQ(a.v2, Vector2(1, 2));
    EXPECT_EQ(a.v3, Vector3(1, 2, 3));
    EXPECT_EQ(a.v4, Vector4(1, 2, 3, 4));
    // The angle is worked out from the stored rotation, so it is compared within 0.001 and not
    // exactly.
    EXPECT_NEAR(a.rotation.eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(a.tint, Color(0.5f, 0.25f, 1.0f, 1.0f)) << "alpha defaults to 1";
    EXPECT_EQ(a.area, Rect(1, 2, 30, 40));
    // The layer names in the file turn into one bit each, at the position given by the layer's
    // number, joined with or.
    EXPECT_EQ(a.mask.value(), (1u << LayerMask::Default) | (1u << LayerMask::Character));
    ASSERT_EQ(a.curve.length(), 2);
    EXPECT_FLOAT_EQ(a.curve.keys()[0].outTangent, 2.0f);
    EXPECT_EQ(a.steps, (std::vector<float>{0.5f, 1.5f}));
    EXPECT_EQ(a.grid, (std::vector<std::vector<int>>{{1, 2}, {}, {3}}));
    EXPECT_EQ(a.weights, (std::map<std::string, float>{{"open", 0.9f}, {"shut", 0.1f}}));
    // Compares pointers, not contents: the reference must lead to the very asset the caller
    // loaded.
    EXPECT_EQ(a.next.Get(), other);
    ASSERT_EQ(a.others.size(), 2u);
    EXPECT_EQ(a.others[0].Get(), other);
    // The null in the file stays as an empty reference in its place, so the list still has two
    // entries.
    EXPECT_FALSE(a.others[1]);
}

using TypeRegistryTest = ContentTest;

TEST_F(TypeRegistryTest, EveryFieldKindReadsWritesAndReadsBackTheSame) {
    Write("kinds.json", kEveryKind);
    // Written before kinds.json is loaded, because that file refers to this one twice.
    Write("other.json", R"({"type": "KindsAsset", "fields": {"count": 7}})");
    auto* a = Content::Load<KindsAsset>("kinds.json");
    ASSERT_NE(a, nullptr) << Errors();
    auto* other = Content::Load<KindsAsset>("other.json");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->count, 7);
    ExpectEveryKind(*a, other);

    // Written out and read again as a different file: every value survives.
    Write("again.json", Content::WriteAsset(*a).dump(2));
    auto* b = Content::Load<KindsAsset>("again.json");
    ASSERT_NE(b, nullptr) << Errors() << Content::WriteAsset(*a).dump(2);
    EXPECT_NE(a, b);
    ExpectEveryKind(*b, other);
    EXPECT_EQ(b->name(), "again") << "an asset is named after its file";
}

TEST_F(TypeRegistryTest, CopiesThroughTheRegistryAreDeepAndIndependent) {
    Write("kinds.json", kEveryKind);
    // No fields are given here, since the copy test uses this asset for its identity alone.
    Write("other.json", R"({"type": "KindsAsset"})");
    auto* a = Content::Load<KindsAsset>("kinds.json");
    ASSERT_NE(a, nullptr) << Errors();
    std::unique_ptr<Object> copied = TypeRegistry::FindFor(*a)->Copy(*a);
    // Gives null if the copy were of another type, so this also checks that the registry made a
    // KindsAsset and not just some Object.
    auto* copy = dynamic_cast<KindsAsset*>(copied.get());
    ASSERT_NE(copy, nullptr);
    ExpectEveryKind(*copy, Content::Load<KindsAsset>("other.json"));
    // Changes one vector and one map of the copy. The source must keep two steps and 0.9, which it
    // would not if the containers were shared.
    copy->steps.push_back(9.0f);
    copy->weights["open"] = 0.0f;
    EXPECT_EQ(a->steps.size(), 2u);
    EXPECT_FLOAT_EQ(a->weights["open"], 0.9f);
    // A copy is an object in its own right and does not take over the source's instance id.
    EXPECT_NE(copy->GetInstanceID(), a->GetInstanceID());
}

TEST_F(TypeRegistryTest, InheritedFieldsAndAbstractBases) {
    const TypeInfo* wheel = TypeRegistry::Find("Wheel");
    ASSERT_NE(wheel, nullptr);
    EXPECT_NE(wheel->FindField("radius"), nullptr) << "inherited from AbstractPart";
    EXPECT_NE(wheel->FindField("spokes"), nullptr);
    // create tells whether the registry can make an object of the type: set for Wheel, unset for
    // its abstract base, which is registered all the same so that its fields can be inherited.
    EXPECT_TRUE(wheel->create);
    EXPECT_FALSE(TypeRegistry::Find("AbstractPart")->create);
    // Lookup by C++ type and lookup by name have to end at the same TypeInfo, not at two equal
    // ones.
    EXPECT_EQ(TypeRegistry::Find<Wheel>(), wheel);

    // The core's own types are registered.
    for (const char* name : {"SceneObject", "Transform", "RectTransform"}) {
        EXPECT_NE(TypeRegistry::Find(name), nullptr) << name;
    }
    for (const char* field : {"name", "layer", "tag", "active"}) {
        EXPECT_NE(TypeRegistry::Find<SceneObject>()->FindField(field), nullptr) << field;
    }
}

TEST_F(TypeRegistryTest, ObjectTreesRoundTripWithLocalReferences) {
    Write("tuning.json", R"({"type": "KindsAsset", "fields": {"count": 3}})");
    // Component 2 refers to ids 3 and 4, which come later in the text, while component 4 refers
    // back to 1, so references cannot be settled in reading order alone. The panel has a "rect"
    // where the root has a "transform".
    Write("tree.json", R"({"root": {
        "id": 1, "name": "Root", "layer": "Character", "tag": "Player", "transform": {"localPosition": [1, 2, 3]},
        "components": [{"id": 2, "type": "Linker", "enabled": false,
                        "fields": {"peer": {"ref": 4}, "target": {"ref": 3}, "tuning": {"path": "tuning.json"},
                                   "value": 1.5}}],
        "children": [
          {"id": 3, "name": "Child", "active": false,
           "components": [{"id": 4, "type": "Linker", "fields": {"anchor": {"ref": 1}, "group": [{"ref": 1}, {"ref": 3}]}}]},
          {"id": 5, "name": "Panel", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-10, -20]}}
        ]}})");
    SceneTemplate* t = Content::LoadTemplate("tree.json");
    ASSERT_NE(t, nullptr) << Errors();
    // The checks below look only at the reread tree, so they cover reading and writing together: a
    // value lost on either way shows up there.
    Write("again.json", Content::WriteTemplate(t->root()).dump(2));
    SceneTemplate* again = Content::LoadTemplate("again.json");
    ASSERT_NE(again, nullptr) << Errors() << Content::WriteTemplate(t->root()).dump(2);

    const SceneObject& root = again->root();
    EXPECT_EQ(root.name(), "Root");
    EXPECT_EQ(root.layer(), LayerMask::Character);
    EXPECT_EQ(root.tag(), "Player");
    EXPECT_EQ(root.transform().localPosition(), Vector3(1, 2, 3));
    ASSERT_EQ(root.children().size(), 2u);
    const SceneObject& child = *root.children()[0];
    EXPECT_FALSE(child.activeSelf());
    auto* rootLinker = root.GetComponent<Linker>();
    auto* childLinker = child.GetComponent<Linker>();
    ASSERT_TRUE(rootLinker && childLinker);
    EXPECT_FALSE(rootLinker->enabled());
    EXPECT_FLOAT_EQ(rootLinker->value, 1.5f);
    EXPECT_EQ(rootLinker->peer.Get(), childLinker);
    // target was given an object's id and holds the object; peer was given a component's id and
    // holds the component.
    EXPECT_EQ(rootLinker->target.Get(), &child);
    EXPECT_EQ(rootLinker->tuning.Get(), Content::Load<KindsAsset>("tuning.json")) << "the same shared asset";
    EXPECT_EQ(childLinker->anchor.Get(), &root.transform()) << "an object id names its component";
    ASSERT_EQ(childLinker->group.size(), 2u);
    EXPECT_EQ(childLinker->group[1].Get(), &child);
    // Null for an object with a plain transform, so this also shows that the "rect" key led to a
    // RectTransform.
    const RectTransform* panel = root.children()[1]->rectTransform();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->anchorMax(), Vector2(1, 1));
    EXPECT_EQ(panel->sizeDelta(), Vector2(-10, -20));
}

}  // namespace
}  // namespace canopy::testing
