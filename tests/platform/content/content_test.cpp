/*
 * Drives the content system from files to live objects: the tests write JSON into a temporary
 * folder, load it as scenes, templates or assets, and check the objects, references, wake-up order
 * and logged errors. One fixture prepares a build list with its files, another a loaded template
 * to copy. A table of broken files feeds a single parameterized test that expects each to be
 * refused with an error naming the place. The remaining tests cover build lists, very deep trees,
 * building outside a scene load, and what is kept between reads. Scenes loaded by index are looked
 * at only after a frame has run.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <filesystem>

#include "platform/content/content.h"
#include "platform/core/rect_transform.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"
#include "platform/core/scene_object.h"
#include "tests/platform/content/content_fixture.h"

namespace canopy::testing {
namespace {

// A small level piece: a root with a coin child, references inside the tree and out to an asset.
constexpr const char* kCoinTemplate = R"({"root": {
    "id": 1, "name": "Piece", "transform": {"localPosition": [0, 1, 0], "localScale": [2, 2, 2]},
    "components": [{"id": 2, "type": "Linker",
                    "fields": {"peer": {"ref": 4}, "target": {"ref": 3}, "tuning": {"path": "tuning.json"}, "value": 5}}],
    "children": [
      {"id": 3, "name": "Coin", "tag": "Collectable", "transform": {"localPosition": [0, 0, 4]},
       "components": [{"id": 4, "type": "EarlyLinker", "fields": {"peer": {"ref": 2}, "group": [{"ref": 1}]}}]}
    ]}})";

// SetUp leaves out scenes/main.json although the build list names it. A test that loads scene 0
// writes its own version first.
class ContentScenes : public ContentTest {
protected:
    void SetUp() override {
        Write("build.json", R"({"scenes": [{"name": "Main", "path": "scenes/main.json"},
                                           {"name": "Other", "path": "scenes/other.json"}]})");
        Write("tuning.json", R"({"type": "KindsAsset", "fields": {"count": 3}})");
        Write("templates/piece.json", kCoinTemplate);
        Write("scenes/other.json", R"({"objects": [{"name": "Other root"}]})");
    }
};

TEST_F(ContentScenes, BuildListLoadsASceneFileWithItsObjectsAndReferences) {
    Write("scenes/main.json", R"({"objects": [
        {"id": 1, "name": "Player", "layer": "Character",
         "components": [{"type": "Linker", "fields": {"target": {"ref": 2}, "peer": {"ref": 3}}}],
         "children": [{"id": 2, "name": "Hidden", "active": false,
                       "components": [{"id": 3, "type": "Linker"}]}]},
        {"name": "Canvas", "rect": {"sizeDelta": [1080, 1920]}},
        {"id": 9, "template": {"path": "templates/piece.json"}, "name": "Piece A",
         "transform": {"localPosition": [10, 0, 0]}}
    ]})");
    ASSERT_TRUE(Content::UseBuildList()) << Errors();
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 2);
    SceneManager::LoadScene(0);
    Frame();
    ASSERT_EQ(Errors(), "");
    Scene& scene = SceneManager::GetActiveScene();
    EXPECT_EQ(scene.name(), "Main");
    // Player, Canvas and the template instance are roots; Hidden and the template's coin are
    // children and aren't counted.
    ASSERT_EQ(scene.rootCount(), 3);
    SceneObject* player = SceneObject::Find("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->layer(), LayerMask::Character);
    auto* linker = player->GetComponent<Linker>();
    // Taken by position in the tree, since this object is inactive and the test shouldn't lean on
    // a search by name to find it.
    const SceneObject& hidden = *player->children()[0];
    EXPECT_EQ(linker->target.Get(), &hidden) << "a reference may point forward in the file";
    EXPECT_EQ(linker->peer.Get(), hidden.GetComponent<Linker>());
    EXPECT_TRUE(linker->peerSetAtAwake) << "fields are read before Awake";
    EXPECT_FALSE(hidden.GetComponent<Linker>()->isActiveAndEnabled()) << "inactive objects stay asleep";
    // The component exists and is referred to by Player, but its Awake must not have run.
    EXPECT_EQ(std::count(Linker::Journal().begin(), Linker::Journal().end(), "Awake Hidden"), 0);
    // "rect" in place of "transform" in the file gives the object a RectTransform.
    ASSERT_NE(SceneObject::Find("Canvas")->rectTransform(), nullptr);
    EXPECT_EQ(SceneObject::Find("Canvas")->rectTransform()->sizeDelta(), Vector2(1080, 1920));

    // The instance: the template's tree with the overrides on top.
    SceneObject* piece = SceneObject::Find("Piece A");
    ASSERT_NE(piece, nullptr);
    // The scene file gives only a position for the instance, which replaces the template's (0, 1,
    // 0).
    EXPECT_EQ(piece->transform().localPosition(), Vector3(10, 0, 0));
    EXPECT_EQ(piece->transform().localScale(), Vector3(2, 2, 2)) << "unchanged values come from the template";
    ASSERT_EQ(piece->children().size(), 1u);
    // The template's ids 1 to 3 are also used by the scene file for other objects. The instance's
    // reference to id 3 must still reach its own coin and not Hidden's component.
    EXPECT_EQ(piece->GetComponent<Linker>()->target.Get(), piece->children()[0].get());
}

TEST_F(ContentScenes, ScenesAreBuiltAfreshAndSharedAssetsLoadedOnce) {
    // The two components spell the same path differently, "tuning.json" and "./tuning.json", and
    // must still share one asset.
    Write("scenes/main.json", R"({"objects": [
        {"name": "A", "components": [{"type": "Linker", "fields": {"tuning": {"path": "tuning.json"}}}]},
        {"name": "B", "components": [{"type": "Linker", "fields": {"tuning": {"path": "./tuning.json"}}}]}]})");
    ASSERT_TRUE(Content::UseBuildList());
    SceneManager::LoadScene(0);
    Frame();
    KindsAsset* shared = SceneObject::Find("A")->GetComponent<Linker>()->tuning.Get();
    ASSERT_NE(shared, nullptr) << Errors();
    EXPECT_EQ(SceneObject::Find("B")->GetComponent<Linker>()->tuning.Get(), shared);
    EXPECT_EQ(Content::Load<KindsAsset>("tuning.json"), shared);
    // The path given back is the plain form, without the "./" that one of the references used.
    EXPECT_EQ(Content::PathOf(*shared), "tuning.json");
    const Linker* firstLinker = SceneObject::Find("A")->GetComponent<Linker>();

    // Loading the same scene again makes new objects, while the asset behind them stays the same
    // instance.
    SceneManager::LoadScene(0);
    Frame();
    const Linker* reloaded = SceneObject::Find("A")->GetComponent<Linker>();
    EXPECT_NE(reloaded, firstLinker);
    EXPECT_EQ(reloaded->tuning.Get(), shared);
}

TEST_F(ContentScenes, ResourcesByNameComeFromTheResourcesFolder) {
    Write("resources/BuildHelpersSetting.json", R"({"type": "KindsAsset", "fields": {"label": "release"}})");
    Write("resources/Broken.json", R"({"type": "KindsAsset", "fields": {"label": 3}})");
    engine().RunStartup();
    // The name stands for "resources/BuildHelpersSetting.json": folder and extension are added to
    // it.
    auto* setting = Resources::Load<KindsAsset>("BuildHelpersSetting");
    ASSERT_NE(setting, nullptr) << Errors();
    EXPECT_EQ(setting->label, "release");
    EXPECT_EQ(Resources::Load<KindsAsset>("BuildHelpersSetting"), setting);
    EXPECT_EQ(Content::Load<KindsAsset>("resources/BuildHelpersSetting.json"), setting)
        << "one file, one asset, whichever way it is reached";
    EXPECT_EQ(Resources::Load("Missing"), nullptr);
    EXPECT_EQ(Resources::Load("../tuning"), nullptr) << "names cannot leave the resources folder";
    // Must come before "Broken" is loaded, because the log gathers errors over the whole test. A
    // missing resource gives null in silence; one that exists but can't be read gives null and an
    // error.
    EXPECT_EQ(Errors(), "") << "a missing resource is not an error of ours";
    EXPECT_EQ(Resources::Load("Broken"), nullptr);
    EXPECT_TRUE(ErrorMentions({"resources/Broken.json#/fields/label", "expected a string"})) << Errors();
}

class Instantiation : public ContentTest {
protected:
    void SetUp() override {
        Write("tuning.json", R"({"type": "KindsAsset", "fields": {"count": 3}})");
        Write("templates/piece.json", kCoinTemplate);
        piece_ = Content::LoadTemplate("templates/piece.json");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use `piece_`
        // without checking it.
        ASSERT_NE(piece_, nullptr) << Errors();
    }
    SceneTemplate* piece_ = nullptr;
};

TEST_F(Instantiation, MakesADeepCopyWithReferencesRemapped) {
    SceneObject& level = SceneObject::Create("Level");
    // A parent away from the origin tells local placement from world placement in the checks
    // below.
    level.transform().SetPosition({100, 0, 0});
    // Leaves only what Instantiate itself causes for the comparison of the journal.
    Linker::Journal().clear();
    SceneObject& copy = piece_->Instantiate(&level.transform());

    const SceneObject& proto = piece_->root();
    ASSERT_EQ(copy.children().size(), 1u);
    const SceneObject& coin = *copy.children()[0];
    EXPECT_NE(&copy, &proto);
    EXPECT_EQ(copy.transform().parent(), &level.transform());
    EXPECT_EQ(coin.tag(), "Collectable");
    // Placement relative to the parent is the template's.
    EXPECT_EQ(copy.transform().localPosition(), Vector3(0, 1, 0));
    EXPECT_EQ(copy.transform().localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(coin.transform().localPosition(), Vector3(0, 0, 4));
    // The root's scale of 2 stretches the coin's local z of 4 to 8. The root adds 1 in y and the
    // level 100 in x.
    EXPECT_EQ(coin.transform().position(), Vector3(100, 1, 8));

    auto* rootLinker = copy.GetComponent<Linker>();
    auto* coinLinker = coin.GetComponent<EarlyLinker>();
    ASSERT_TRUE(rootLinker && coinLinker);
    EXPECT_FLOAT_EQ(rootLinker->value, 5.0f);
    EXPECT_EQ(rootLinker->target.Get(), &coin) << "references inside the tree point at the copies";
    EXPECT_EQ(rootLinker->peer.Get(), coinLinker);
    EXPECT_EQ(coinLinker->peer.Get(), rootLinker);
    ASSERT_EQ(coinLinker->group.size(), 1u);
    EXPECT_EQ(coinLinker->group[0].Get(), &copy);
    EXPECT_EQ(rootLinker->tuning.Get(), proto.GetComponent<Linker>()->tuning.Get())
        << "references out of the tree are kept";

    // Awake after the whole tree exists, in execution order; the prototypes never wake.
    EXPECT_TRUE(rootLinker->peerSetAtAwake);
    EXPECT_TRUE(coinLinker->peerSetAtAwake);
    // The coin is the child, yet wakes first, because its EarlyLinker has execution order -100. An
    // object's OnEnable follows its own Awake directly, before the next object wakes.
    EXPECT_EQ(Linker::Journal(),
              (std::vector<std::string>{"Awake Coin", "OnEnable Coin", "Awake Piece", "OnEnable Piece"}));
    EXPECT_FALSE(proto.GetComponent<Linker>()->isActiveAndEnabled());
    // Inactive objects are included in this search. The two found are the copy's own Linkers; with
    // the prototypes there would be four.
    EXPECT_EQ(FindObjectsByType<Linker>(true).size(), 2u) << "searches do not find the prototypes";
}

TEST_F(Instantiation, CopiesAreIndependentOfTheTemplateAndOfEachOther) {
    SceneObject& a = piece_->Instantiate();
    SceneObject& b = piece_->Instantiate();
    // The changes to `a` touch a field, a list, the transform and a child's name, so a part shared
    // with `b` or the template would show up there.
    a.GetComponent<Linker>()->value = 99.0f;
    a.GetComponent<Linker>()->group.emplace_back(&a);
    a.transform().SetLocalScale({7, 7, 7});
    a.children()[0]->SetName("Taken");
    EXPECT_FLOAT_EQ(b.GetComponent<Linker>()->value, 5.0f);
    EXPECT_FLOAT_EQ(piece_->root().GetComponent<Linker>()->value, 5.0f);
    EXPECT_EQ(b.transform().localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(piece_->root().children()[0]->name(), "Coin");
    EXPECT_EQ(b.GetComponent<Linker>()->peer.Get(), b.children()[0]->GetComponent<Linker>())
        << "each copy points into itself";
    // Destroyed at once and not at the end of the frame. If b's peer pointed into a's tree, it
    // would be empty now.
    Object::DestroyImmediate(&a);
    EXPECT_TRUE(b.GetComponent<Linker>()->peer);
}

TEST_F(Instantiation, LiveObjectsCopyWithOutsideReferencesLeftAlone) {
    SceneObject& outside = SceneObject::Create("Outside");
    SceneObject& original = SceneObject::Create("Original");
    SceneObject& child = SceneObject::Create("Child", &original.transform());
    // The inactive child and the disabled component check that a copy takes over these states as
    // well.
    child.SetActive(false);
    auto& l = original.AddComponent<Linker>();
    l.target = Ref<SceneObject>(&outside);
    l.group = {Ref<SceneObject>(&child), Ref<SceneObject>(&outside)};
    l.SetEnabled(false);

    // Copied under the original itself: the walk must not visit the new copy.
    SceneObject& copy = Content::Instantiate(original, &original.transform());
    // The original now has Child and the copy below it, and the copy has Child only. Had the walk
    // gone on into the new copy, the copy would hold a copy of itself.
    ASSERT_EQ(original.children().size(), 2u);
    ASSERT_EQ(copy.children().size(), 1u);
    auto* cl = copy.GetComponent<Linker>();
    EXPECT_EQ(cl->target.Get(), &outside);
    // One list holds both kinds of reference: the entry for the child is turned to the copied
    // child, and the entry for the outside object stays as it was.
    EXPECT_EQ(cl->group[0].Get(), copy.children()[0].get());
    EXPECT_EQ(cl->group[1].Get(), &outside);
    EXPECT_FALSE(cl->enabled());
    EXPECT_FALSE(copy.children()[0]->activeSelf());
}

TEST_F(Instantiation, TemplatesMayHoldInstancesOfOtherTemplates) {
    Write("templates/row.json", R"({"root": {"name": "Row", "children": [
        {"template": {"path": "templates/piece.json"}, "name": "Left", "transform": {"localPosition": [-1, 0, 0]}},
        {"template": {"path": "templates/piece.json"}, "name": "Right", "transform": {"localPosition": [1, 0, 0]}}]}})");
    SceneTemplate* row = Content::LoadTemplate("templates/row.json");
    ASSERT_NE(row, nullptr) << Errors();
    SceneObject& copy = row->Instantiate();
    ASSERT_EQ(copy.children().size(), 2u);
    const SceneObject& right = *copy.children()[1];
    EXPECT_EQ(right.name(), "Right");
    EXPECT_EQ(right.transform().localPosition(), Vector3(1, 0, 0));
    // Both pieces come from one file and so have the same ids in it. Each instance has to resolve
    // them by itself, or Right would point at Left's coin.
    EXPECT_EQ(right.GetComponent<Linker>()->target.Get(), right.children()[0].get())
        << "each nested piece points into itself";
    // Two pieces with two Linkers each; the prototypes of both templates stay out of the search.
    EXPECT_EQ(FindObjectsByType<Linker>().size(), 4u);
}

TEST_F(Instantiation, UnregisteredComponentsAreLeftOutWithAWarning) {
    // Declared inside the test and never registered, so there is no description of its fields to
    // copy by. The object is still copied, without this component.
    struct Unregistered : Behaviour {};
    SceneObject& original = SceneObject::Create("Original");
    original.AddComponent<Unregistered>();
    SceneObject& copy = Content::Instantiate(original);
    EXPECT_EQ(copy.GetComponent<Unregistered>(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "not registered"));
}

// --- broken files ---------------------------------------------------------------------------

enum class Load { Scene, Template, Asset };

// One row of the table: the files to write, the kind of load to try on x.json, and the texts to
// look for in the error. A place is written as the file, a '#' and the path down into the JSON,
// counting list items from 0: "x.json#/fields/steps/1" is the second item of steps. An empty
// `files` means that the file to load doesn't exist.
struct BrokenCase {
    const char* title;
    Load load;
    std::map<std::string, std::string> files;  // the loaded file is "x.json" (scenes: scenes/x.json)
    std::vector<std::string> message;          // parts that the one error must contain
};

// GoogleTest finds this function by its name and argument type. Without it, a failing row would be
// shown as raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.title;
}

// GoogleTest accepts only letters, digits and underscores in a parameterized test's name, and the
// names must differ. "not json" becomes "not_json", so two titles that differ only in punctuation
// would clash.
std::string PrintCase(const ::testing::TestParamInfo<BrokenCase>& info) {
    std::string s = info.param.title;
    // std::isalnum is undefined for negative values other than EOF, which a plain char may hold;
    // hence the cast.
    std::replace_if(
        s.begin(), s.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return s;
}

// Stops right after "fields":, so a row that uses it has to add the fields object and then close
// the component, its list, the scene object, the outer list and the file.
const std::string kLinkerAt =
    R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Linker", "fields": )";

// One chain of objects `depth` deep, as an object and as a scene file.
std::string NestedObject(int depth) {
    // Depth 1 gives {"name": "A"}, and depth 2 gives {"name": "A", "children": [{"name": "A"}]}.
    // The innermost brace of each level is closed by the second loop, and the last brace by the
    // return.
    std::string text = R"({"name": "A")";
    for (int i = 1; i < depth; ++i) {
        text += R"(, "children": [{"name": "A")";
    }
    for (int i = 1; i < depth; ++i) {
        text += "}]";
    }
    return text + "}";
}
std::string NestedObjects(int depth) {
    return R"({"objects": [)" + NestedObject(depth) + "]}";
}

// Some rows depend on exact limits. 1e309 is too large for a double and fails as JSON, while 1e39
// is a valid double and fails only when read into a float. A chain of 257 template objects is one
// more than the 256 allowed. The map key "a/b" shows up as "a~1b", since a slash separates steps
// in the path. Where x.json refers to a broken second file, the error has to name the second file
// and the place in it.
std::vector<BrokenCase> BrokenCases() {
    return {
        {"not json", Load::Asset, {{"x.json", R"({"type": "KindsAsset",)"}}, {"x.json#", "not valid JSON"}},
        {"missing file", Load::Asset, {}, {"x.json#", "cannot read the file"}},
        {"unknown type",
         Load::Asset,
         {{"x.json", R"({"type": "Nope"})"}},
         {"x.json#/type", "unknown type \"Nope\""}},
        {"component as asset",
         Load::Asset,
         {{"x.json", R"({"type": "Linker"})"}},
         {"x.json#/type", "not a data asset type"}},
        {"abstract type",
         Load::Scene,
         {{"scenes/x.json", R"({"objects": [{"components": [{"type": "AbstractPart"}]}]})"}},
         {"scenes/x.json#/objects/0/components/0/type", "abstract"}},
        {"unknown field",
         Load::Asset,
         {{"x.json", R"({"type": "KindsAsset", "fields": {"sped": 1}})"}},
         {"x.json#/fields/sped", "unknown field \"sped\" of KindsAsset"}},
        {"unknown top key",
         Load::Asset,
         {{"x.json", R"({"type": "KindsAsset", "feilds": {}})"}},
         {"x.json#/feilds", "unknown key"}},
        {"string for a number",
         Load::Asset,
         {{"x.json", R"({"type": "KindsAsset", "fields": {"speed": "fast"}})"}},
         {"x.json#/fields/speed", "expected a number"}},
        {"fraction for a whole number",
         Load::Asset,
         {{"x.json", R"({"type": "KindsAsset", "fields": {"count": 1.5}})"}},
         {"x.json#/fields/count", "expected a whole number"}},
        {"number out of range",
         Load::Asset,
         {{"x.json", R"({"type": "KindsAsset", "fields": {"count": 3000000000}})"}},
         {"x.json#/fields/count", "in range"}},
        {"number for a boolean",
         Load::Asset,
         {{"x.json", R"({"type": "KindsAsset", "fields": {"flag": 1}})"}},
         {"x.json#/fields/flag", "expected true or false"}},
        {"unknown enum name",
         Load::Asset,
         {{"x.json", R"({"type": "KindsAsset", "fields": {"mood": "Happy"}})"}},
         {"x.json#/fields/mood", "unknown Mood value \"Happy\"", "Calm, Angry, Sleepy"}},
        {"short vector",
         Load::Asset,
         {{"x.json", R"({"type": "KindsAsset", "fields": {"v3": [1, 2]}})"}},
         {"x.json#/fields/v3", "expected a 3-vector"}},
        {"bad list item",
         Load::Asset,
         {{"x.json", R"({"type": "KindsAsset", "fields": {"steps": [1, "two"]}})"}},
         {"x.json#/fields/steps/1", "expected a number"}},
        {"bad map value",
         Load::Asset,
         {{"x.json", R"({"type": "KindsAsset", "fields": {"weights": {"a/b": true}}})"}},
         {"x.json#/fields/weights/a~1b", "expected a number"}},
        {"curve key without time",
         Load::Asset,
         {{"x.json", R"({"type": "KindsAsset", "fields": {"curve": {"keys": [{"value": 1}]}}})"}},
         {"x.json#/fields/curve/keys/0", "needs a time"}},
        {"unknown layer in mask",
         Load::Asset,
         {{"x.json", R"({"type": "KindsAsset", "fields": {"mask": ["Default", "Lava"]}})"}},
         {"x.json#/fields/mask/1", "unknown layer \"Lava\""}},
        {"asset path outside content",
         Load::Asset,
         {{"x.json", R"({"type": "KindsAsset", "fields": {"next": {"path": "../secret.json"}}})"}},
         {"x.json#/fields/next/path", "inside the content folder"}},
        {"broken asset behind a reference",
         Load::Asset,
         {{"x.json", R"({"type": "KindsAsset", "fields": {"next": {"path": "y.json"}}})"},
          {"y.json", R"({"type": "KindsAsset", "fields": {"label": false}})"}},
         {"y.json#/fields/label", "expected a string"}},
        {"local reference in an asset",
         Load::Asset,
         {{"x.json", R"({"type": "KindsAsset", "fields": {"next": {"ref": 1}}})"}},
         {"x.json#/fields/next", "expected a reference to a data asset"}},
        {"template where an asset is wanted",
         Load::Asset,
         {{"x.json", R"({"type": "KindsAsset", "fields": {"next": {"path": "t.json"}}})"},
          {"t.json", R"({"root": {}})"}},
         {"t.json#/root", "unknown key \"root\" in a data asset file"}},
        {"dangling reference",
         Load::Scene,
         {{"scenes/x.json", kLinkerAt + R"({"target": {"ref": 7}}}]}]})"}},
         {"scenes/x.json#/objects/0/components/0/fields/target/ref", "dangling reference", "id 7"}},
        {"reference of the wrong kind",
         Load::Scene,
         {{"scenes/x.json", kLinkerAt + R"({"peer": {"ref": 2}}}, {"type": "Wheel", "id": 2}]}]})"}},
         {"scenes/x.json#/objects/0/components/0/fields/peer", "wrong kind of reference"}},
        {"path for a local reference",
         Load::Scene,
         {{"scenes/x.json", kLinkerAt + R"({"target": {"path": "a.json"}}}]}]})"}},
         {"fields/target", "expected a reference to a scene object"}},
        {"id used twice",
         Load::Scene,
         {{"scenes/x.json", R"({"objects": [{"id": 1}, {"id": 1}]})"}},
         {"scenes/x.json#/objects/1/id", "twice"}},
        {"unknown object key",
         Load::Scene,
         {{"scenes/x.json", R"({"objects": [{"name": "A", "colour": 1}]})"}},
         {"scenes/x.json#/objects/0/colour", "unknown key \"colour\" in a scene object"}},
        {"unknown object layer",
         Load::Scene,
         {{"scenes/x.json", R"({"objects": [{"layer": "Lava"}]})"}},
         {"scenes/x.json#/objects/0/layer", "unknown layer \"Lava\""}},
        {"transform and rect",
         Load::Scene,
         {{"scenes/x.json", R"({"objects": [{"transform": {}, "rect": {}}]})"}},
         {"scenes/x.json#/objects/0/rect", "not both"}},
        {"unknown transform field",
         Load::Scene,
         {{"scenes/x.json", R"({"objects": [{"transform": {"position": [0, 0, 0]}}]})"}},
         {"scenes/x.json#/objects/0/transform/position", "unknown field \"position\" of Transform"}},
        {"transform as a component",
         Load::Scene,
         {{"scenes/x.json", R"({"objects": [{"components": [{"type": "Transform"}]}]})"}},
         {"scenes/x.json#/objects/0/components/0/type", "exactly one transform"}},
        {"unknown type deep in the tree",
         Load::Scene,
         {{"scenes/x.json", R"({"objects": [{"children": [{"components": [{"type": "X"}]}]}]})"}},
         {"scenes/x.json#/objects/0/children/0/components/0/type", "unknown type \"X\""}},
        {"bad nested template",
         Load::Scene,
         {{"scenes/x.json", R"({"objects": [{"template": {"path": "t.json"}}]})"},
          {"t.json", R"({"root": {"components": [{"type": "Linker", "fields": {"value": "high"}}]}})"}},
         {"t.json#/root/components/0/fields/value", "expected a number"}},
        {"cycle of templates",
         Load::Template,
         {{"x.json", R"({"root": {"children": [{"template": {"path": "y.json"}}]}})"},
          {"y.json", R"({"root": {"children": [{"template": {"path": "x.json"}}]}})"}},
         {"y.json#/root/children/0/template/path", "a cycle of templates: x.json -> y.json -> x.json"}},
        {"template including itself",
         Load::Template,
         {{"x.json", R"({"root": {"template": {"path": "x.json"}}})"}},
         {"x.json#/root/template/path", "a cycle of templates"}},
        {"rect placement of a 3D template",
         Load::Scene,
         {{"scenes/x.json", R"({"objects": [{"template": {"path": "t.json"}, "rect": {}}]})"},
          {"t.json", R"({"root": {"name": "T"}})"}},
         {"scenes/x.json#/objects/0/rect", "place it with \"transform\""}},
        {"number beyond a double",
         Load::Asset,
         {{"x.json", R"({"type": "KindsAsset", "fields": {"speed": 1e309}})"}},
         {"x.json#", "cannot be read as JSON"}},
        {"number beyond a float",
         Load::Asset,
         {{"x.json", R"({"type": "KindsAsset", "fields": {"speed": -1e39}})"}},
         {"x.json#/fields/speed", "in the range of a float"}},
        {"vector part beyond a float",
         Load::Asset,
         {{"x.json", R"({"type": "KindsAsset", "fields": {"v3": [0, 1e39, 0]}})"}},
         {"x.json#/fields/v3/1", "in the range of a float"}},
        {"lists nested too deep",
         Load::Asset,
         {{"x.json", R"({"type": "KindsAsset", "fields": {"grid": )" + std::string(5000, '[') +
                         std::string(5000, ']') + "}}"}},
         {"x.json#", "nested deeper than 1024 levels"}},
        {"objects nested too deep",
         Load::Scene,
         {{"scenes/x.json", NestedObjects(300)}},
         {"scenes/x.json#/objects/0/children/0/children/0/children/0", "nested deeper than 256 levels"}},
        {"template objects nested too deep",
         Load::Template,
         {{"x.json", R"({"root": )" + NestedObject(257) + "}"}},
         {"x.json#/root/children/0/children/0", "nested deeper than 256 levels"}},
        {"scene without objects",
         Load::Scene,
         {{"scenes/x.json", R"({"object": []})"}},
         {"scenes/x.json#", "expected a scene"}},
    };
}

// Joins the content fixture with a table row as parameter, so each row runs as a test of its own
// with a fresh folder and an empty journal.
class BrokenFiles : public ContentTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenFiles, AreRefusedWholeWithAMessageNamingFilePlaceAndExpectation) {
    const BrokenCase& c = GetParam();
    // The files must exist before the load below, since a missing file is an error case of its
    // own.
    for (const auto& [path, text] : c.files) {
        Write(path, text);
    }
    switch (c.load) {
        case Load::Asset:
            EXPECT_EQ(Content::LoadAsset("x.json"), nullptr);
            break;
        case Load::Template:
            EXPECT_EQ(Content::LoadTemplate("x.json"), nullptr);
            break;
        case Load::Scene: {
            // The entry is set in code, without a build.json, so the scene file is the only thing
            // that can be at fault.
            SceneManager::SetBuildList({Content::SceneEntry("X", "scenes/x.json")});
            // Lives in the scene that is loaded now, and would vanish if the old scene were
            // unloaded before the new file had been checked.
            SceneObject::Create("Survivor");
            SceneManager::LoadScene(0);
            Frame();
            // "Untitled" is the scene the test started in; had the load gone through, the active
            // scene would be "X".
            EXPECT_EQ(SceneManager::GetActiveScene().name(), "Untitled") << "the loaded scenes are unchanged";
            EXPECT_NE(SceneObject::Find("Survivor"), nullptr);
            // The scene rows that name an object use "A" for it, so one left over from a
            // half-built scene would be found here.
            EXPECT_EQ(SceneObject::Find("A"), nullptr) << "nothing of the bad scene is kept";
            EXPECT_EQ(FindObjectsByType<Linker>(true).size(), 0u);
            EXPECT_TRUE(Linker::Journal().empty()) << "nothing of it woke up";
            break;
        }
    }
    // Runs for all three kinds of load: returning null or keeping the old scene isn't enough, and
    // the error has to say where and why.
    EXPECT_TRUE(ErrorMentions(c.message)) << Errors();
}

INSTANTIATE_TEST_SUITE_P(Table, BrokenFiles, ::testing::ValuesIn(BrokenCases()), PrintCase);

TEST_F(ContentTest, ABadBuildListLeavesTheBuildListAlone) {
    SceneManager::SetBuildList({Content::SceneEntry("Kept", "scenes/kept.json")});
    // The first entry is fine by itself. The second has a path that leaves the content folder, and
    // the whole list is refused for it.
    Write(
        "build.json",
        R"({"scenes": [{"name": "Main", "path": "scenes/main.json"}, {"name": "Up", "path": "../x.json"}]})");
    EXPECT_FALSE(Content::UseBuildList());
    EXPECT_TRUE(ErrorMentions({"build.json#/scenes/1/path", "inside the content folder"})) << Errors();
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 1);
}

TEST_F(ContentTest, BuildListsThatCannotBeReadAreRefusedWithTheFileNamed) {
    SceneManager::SetBuildList({Content::SceneEntry("Kept", "scenes/kept.json")});
    // The first two numbers overflow a double, alone and inside an entry. The third, 1e30, fits a
    // double, so the file parses and the fault is a number where the path's text belongs.
    const std::pair<const char*, const char*> cases[] = {
        {"1e309", "cannot be read as JSON"},
        {R"({"scenes": [{"x": 1e309}]})", "cannot be read as JSON"},
        {R"({"scenes": [{"name": "A", "path": 1e30}]})", "expected a string"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        // Otherwise an error left by the case before could satisfy the check for this one.
        log.Clear();
        Write("build.json", text);
        EXPECT_FALSE(Content::UseBuildList());
        EXPECT_TRUE(ErrorMentions({"build.json#", expected})) << Errors();
    }
    // Not a regular file: refused at once rather than waited on or read without end.
    std::filesystem::remove(content_.File("build.json"));
    // The earlier file had to be removed, because mkfifo fails when the name exists. Opening a
    // FIFO to read normally blocks until someone opens it to write, and here nobody does.
    ASSERT_EQ(::mkfifo(content_.File("build.json").c_str(), 0600), 0);
    log.Clear();
    EXPECT_FALSE(Content::UseBuildList());
    EXPECT_TRUE(ErrorMentions({"build.json#", "not a regular file"})) << Errors();
    std::filesystem::remove(content_.File("build.json"));
    // A read of /dev/zero never comes to an end, so reading up to the end of the file would not
    // return.
    std::filesystem::create_symlink("/dev/zero", content_.File("build.json"));
    EXPECT_FALSE(Content::UseBuildList());
    // The list set at the start is still in place after all the refusals.
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 1);
}

TEST_F(ContentTest, TreesDeeperThanAFileMayHoldCopyButAreNotWritten) {
    // A file this deep would be refused on reading, so writing one would make a file that never
    // loads again.
    constexpr int kDepth = 2000;
    SceneObject& root = SceneObject::Create("Root");
    Transform* at = &root.transform();
    // Starts at 1 because the root is already the first of the 2000 levels.
    for (int i = 1; i < kDepth; ++i) {
        at = &SceneObject::Create("Link", at).transform();
    }
    SceneObject& copy = Content::Instantiate(root);
    // The copy's root counts as level 1. The walk then goes down by first children until an object
    // has none, and must arrive at the same 2000.
    int depth = 1;
    for (const SceneObject* o = &copy; !o->children().empty(); o = o->children()[0].get()) {
        ++depth;
    }
    EXPECT_EQ(depth, kDepth);
    // Copying has no such limit, but writing does: the result is a null JSON value together with
    // an error that names the root.
    EXPECT_TRUE(Content::WriteTemplate(root).is_null());
    EXPECT_TRUE(ErrorMentions({"Root", "deeper than 256 levels"})) << Errors();
}

TEST_F(ContentTest, BuildingOutsideASceneLoadWakesObjectsOnlyAfterTheirFields) {
    Write("extra.json", R"({"objects": [{"name": "A", "components": [{"type": "Linker",
        "fields": {"peer": {"ref": 2}}}]}, {"name": "B", "components": [{"id": 2, "type": "Linker"}]}]})");
    // The objects are there as soon as the call returns, without a scene load or a frame.
    ASSERT_TRUE(Content::BuildScene("extra.json")) << Errors();
    // A's peer is declared later in the file, on B. It is set by the time A wakes only if waking
    // waits until the whole file has been read.
    EXPECT_TRUE(SceneObject::Find("A")->GetComponent<Linker>()->peerSetAtAwake);

    // A bad file leaves nothing behind, and nothing of it woke up.
    Linker::Journal().clear();
    // C is complete and comes before the fault, which is D's reference to an id that nothing
    // declares. C must be gone too, and must not have woken.
    Write("bad.json", R"({"objects": [{"name": "C", "components": [{"type": "Linker"}]},
        {"name": "D", "components": [{"type": "Linker", "fields": {"peer": {"ref": 9}}}]}]})");
    EXPECT_FALSE(Content::BuildScene("bad.json"));
    EXPECT_EQ(SceneObject::Find("C"), nullptr);
    EXPECT_EQ(SceneObject::Find("D"), nullptr);
    EXPECT_TRUE(Linker::Journal().empty());
    EXPECT_TRUE(ErrorMentions({"bad.json#/objects/1/components/0/fields/peer/ref", "dangling"})) << Errors();
}

// Reads work in buffers kept from the last one: after a file that failed midway (with ids declared
// and its place in the file deep), the next file's ids, references and error places are its own.
TEST_F(ContentTest, AReadAfterAFailedOneKeepsNothingOfIt) {
    // Declares ids 1 to 3 and fails only at the last reference, inside a child of the second
    // object. By then ids and a deep place in the file have been recorded.
    Write("bad.json", R"({"objects": [{"id": 1, "name": "C", "components": [{"id": 2, "type": "Linker",
        "fields": {"target": {"ref": 1}}}]}, {"id": 3, "name": "D", "children": [{"name": "E",
        "components": [{"type": "Linker", "fields": {"peer": {"ref": 9}}}]}]}]})");
    EXPECT_FALSE(Content::BuildScene("bad.json"));
    EXPECT_TRUE(ErrorMentions({"bad.json#/objects/1/children/0/components/0/fields/peer/ref", "dangling"}))
        << Errors();

    // Uses the ids of the failed file for other things: 1 was an object and is now the Linker, 2
    // was a Linker and is now the object B. An entry left over would resolve to the wrong kind or
    // to a dead object.
    Write("good.json", R"({"objects": [{"id": 3, "name": "A", "components": [{"id": 1, "type": "Linker",
        "fields": {"target": {"ref": 2}, "peer": {"ref": 1}}}]}, {"id": 2, "name": "B"}]})");
    ASSERT_TRUE(Content::BuildScene("good.json")) << Errors();
    const Linker* a = SceneObject::Find("A")->GetComponent<Linker>();
    EXPECT_EQ(a->target.Get(), SceneObject::Find("B"))
        << "id 2 is this file's object, not the last file's Linker";
    // Id 1 is the Linker itself, so its peer is a reference to itself.
    EXPECT_EQ(a->peer.Get(), a);

    // Both earlier files declared id 3 and this one doesn't, so the reference has to dangle. The
    // place in the error must also be this file's own, with no trace of the deeper path before it.
    Write("short.json", R"({"objects": [{"id": 1, "components": [{"type": "Linker",
        "fields": {"target": {"ref": 3}}}]}]})");
    EXPECT_FALSE(Content::BuildScene("short.json"));
    EXPECT_TRUE(ErrorMentions({"short.json#/objects/0/components/0/fields/target/ref", "dangling"}))
        << Errors();
}

// A scene's parsed file is kept for the next build while the file stays the same; changed in place
// (even to the same size, at once), replaced, removed or turned into a link, it is read afresh and
// checked as any file is.
TEST_F(ContentTest, ASceneFileIsReadAgainWhenItChanged) {
    // Counts the roots with a given name in the active scene. BuildScene adds to what is already
    // there, so the counts grow over the test.
    auto count = [](const std::string& name) {
        int n = 0;
        for (const SceneObject* o : SceneManager::GetActiveScene().GetRootGameObjects()) {
            n += o->name() == name ? 1 : 0;
        }
        return n;
    };
    Write("s.json", R"({"objects": [{"name": "A"}]})");
    // Made old, so that the kept parse is trusted.
    const std::string file = FileSystem::Join(Content::Root(), "s.json");
    // The access and the modification time, both set to the same moment in the past.
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), old, 0), 0);
    ASSERT_TRUE(Content::BuildScene("s.json")) << Errors();
    ASSERT_TRUE(Content::BuildScene("s.json")) << Errors();
    EXPECT_EQ(count("A"), 2) << "built twice from the kept parse";

    {  // the same size, written in place
        // "r+" neither empties nor replaces the file: it stays the same file on disk with the same
        // length, and only the one letter of the name differs. A check by size or by file identity
        // alone would miss that.
        std::FILE* f = std::fopen(file.c_str(), "r+");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fseek(f, 0, SEEK_SET), 0);
        const std::string same = R"({"objects": [{"name": "B"}]})";
        ASSERT_EQ(std::fwrite(same.data(), 1, same.size(), f), same.size());
        // Closing writes out what the stream still buffers, so the new text is in the file before
        // the next build.
        std::fclose(f);
    }
    ASSERT_TRUE(Content::BuildScene("s.json")) << Errors();
    EXPECT_EQ(count("B"), 1);

    Write("s.json", R"({"objects": [{"name": "C"}, {"name": "C"}]})");  // replaced
    ASSERT_TRUE(Content::BuildScene("s.json")) << Errors();
    // Two objects named C in the new file, both built by one call.
    EXPECT_EQ(count("C"), 2);

    ASSERT_EQ(std::remove(file.c_str()), 0);
    // The kept parse must not stand in for a file that is gone.
    EXPECT_FALSE(Content::BuildScene("s.json"));
    // A link inside the folder is read through, as at a first read (and not kept).
    Write("other.json", R"({"objects": [{"name": "A"}]})");
    // The link's target is relative to the link's own folder, so it leads to other.json beside it.
    ASSERT_EQ(::symlink("other.json", file.c_str()), 0);
    ASSERT_TRUE(Content::BuildScene("s.json")) << Errors();
    // The two from the first builds and one more through the link.
    EXPECT_EQ(count("A"), 3);
}

TEST_F(ContentTest, AFailedFileIsNotKeptAndLoadsOnceMended) {
    Write("t.json",
          R"({"root": {"name": "T", "components": [{"type": "Linker", "fields": {"value": "x"}}]}})");
    EXPECT_EQ(Content::LoadTemplate("t.json"), nullptr);
    // The same path with the fault mended: "x" for a number is now 2. Had the failure been
    // remembered for the path, the next load would give null again.
    Write("t.json", R"({"root": {"name": "T", "components": [{"type": "Linker", "fields": {"value": 2}}]}})");
    SceneTemplate* t = Content::LoadTemplate("t.json");
    ASSERT_NE(t, nullptr) << Errors();
    EXPECT_FLOAT_EQ(t->root().GetComponent<Linker>()->value, 2.0f);
    // Once a load has succeeded, asking again gives the same template.
    EXPECT_EQ(Content::LoadTemplate("t.json"), t);
    // The path is already known as a template at this point, and asking for it as an asset must be
    // refused instead of handing out the wrong kind of object.
    EXPECT_EQ(Content::LoadAsset("t.json"), nullptr) << "a template is not a data asset";
    EXPECT_TRUE(ErrorMentions({"t.json", "expected a data asset file"})) << Errors();
}

}  // namespace
}  // namespace canopy::testing
