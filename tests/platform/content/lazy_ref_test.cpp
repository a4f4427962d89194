// A lazy reference reads its file on first use: the file that names it loads without it, a bad
// target is reported when it is asked for (and only then), and the reference is written back as the
// file it names.
#include "platform/content/lazy_ref.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/content/type_registry.h"
#include "tests/platform/content/content_fixture.h"

namespace canopy::testing {

class LazyListAsset : public DataAssetOf<LazyListAsset> {
public:
    std::vector<LazyRef<KindsAsset>> items;
    LazyRef<KindsAsset> one;
    CANOPY_SERIALIZABLE(LazyListAsset);
};

CANOPY_REGISTER_TYPE(LazyListAsset, "Tests.LazyListAsset") {
    type.Field("items", &LazyListAsset::items).Field("one", &LazyListAsset::one);
}

namespace {

using LazyRefTest = ContentTest;

TEST_F(LazyRefTest, AListLoadsWithoutTheFilesItNamesAndEachIsReadWhenAskedFor) {
    Write("a.json", R"({"type": "KindsAsset", "fields": {"count": 3}})");
    Write("broken.json", R"({"type": "KindsAsset", "fields": {"count": )");
    Write("other.json", R"({"type": "Tests.LazyListAsset"})");
    Write("list.json", R"({"type": "Tests.LazyListAsset", "fields": {"items": [
        {"path": "a.json"}, {"path": "missing.json"}, {"path": "broken.json"}, {"path": "other.json"},
        {"path": "./a.json"}], "one": null}})");

    auto* list = Content::Load<LazyListAsset>("list.json");
    ASSERT_NE(list, nullptr) << Errors();
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "nothing named by the list is read with it";
    ASSERT_EQ(list->items.size(), 5u);
    for (const LazyRef<KindsAsset>& item : list->items) {
        EXPECT_TRUE(item.IsSet());
        EXPECT_FALSE(item.IsLoaded());
    }
    EXPECT_FALSE(list->one.IsSet());
    EXPECT_EQ(list->one.Get(), nullptr);

    // Read on first use, once, and shared with every other reader of the file.
    KindsAsset* a = list->items[0].Get();
    ASSERT_NE(a, nullptr) << Errors();
    EXPECT_EQ(a->count, 3);
    EXPECT_TRUE(list->items[0].IsLoaded());
    EXPECT_EQ(list->items[4].path(), "a.json") << "paths are kept normalised";
    EXPECT_EQ(list->items[4].Get(), a);
    EXPECT_EQ(Content::Load<KindsAsset>("a.json"), a);

    // What cannot be had is told when it is asked for, naming the file; the rest stays usable.
    struct Bad {
        std::size_t item;
        std::vector<std::string> message;
    };
    for (const Bad& bad : {Bad{1, {"missing.json"}}, Bad{2, {"broken.json#", "not valid JSON"}},
                           Bad{3, {"other.json#/type", "not the kind of asset"}}}) {
        log.Clear();
        EXPECT_EQ(list->items[bad.item].Get(), nullptr) << bad.item;
        EXPECT_TRUE(ErrorMentions(bad.message)) << bad.item << "\n" << Errors();
        EXPECT_FALSE(list->items[bad.item].IsLoaded());
    }
    EXPECT_EQ(list->items[0].Get(), a);

    // A file mended since is read at the next use.
    Write("missing.json", R"({"type": "KindsAsset", "fields": {"count": 8}})");
    ASSERT_NE(list->items[1].Get(), nullptr) << Errors();
    EXPECT_EQ(list->items[1].Get()->count, 8);
}

TEST_F(LazyRefTest, TheShapeAndThePathAreCheckedWithTheFileThatNamesThem) {
    struct Case {
        const char* one;
        const char* where;
        const char* what;
    };
    const Case cases[] = {
        {R"({"path": "../outside.json"})", "#/fields/one/path", "inside the content folder"},
        {R"({"path": "/etc/passwd"})", "#/fields/one/path", "inside the content folder"},
        {R"({"path": 4})", "#/fields/one/path", "a path under the content folder"},
        {R"({"ref": 1})", "#/fields/one", "a reference to a data asset"},
        {R"({"path": "a.json", "extra": 1})", "#/fields/one", "a reference to a data asset"},
        {R"("a.json")", "#/fields/one", "a reference to a data asset"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string file = "bad" + std::to_string(n++) + ".json";
        Write(file, std::string(R"({"type": "Tests.LazyListAsset", "fields": {"one": )") + c.one + "}}");
        EXPECT_EQ(Content::Load<LazyListAsset>(file), nullptr) << c.one;
        EXPECT_TRUE(ErrorMentions({file + c.where, c.what})) << c.one << "\n" << Errors();
    }
}

TEST_F(LazyRefTest, ItIsWrittenAndCopiedAsTheFileItNamesReadOrNot) {
    Write("a.json", R"({"type": "KindsAsset"})");
    Write(
        "list.json",
        R"({"type": "Tests.LazyListAsset", "fields": {"items": [{"path": "a.json"}, {"path": "gone.json"}]}})");
    auto* list = Content::Load<LazyListAsset>("list.json");
    ASSERT_NE(list, nullptr) << Errors();
    ASSERT_NE(list->items[0].Get(), nullptr);
    const Json expected =
        Json::parse(R"({"items": [{"path": "a.json"}, {"path": "gone.json"}], "one": null})");
    EXPECT_EQ(Content::WriteAsset(*list)["fields"], expected);

    // An asset made in code is written as the file it came from, when it has one.
    LazyListAsset made;
    made.one = list->items[0].Get();
    EXPECT_EQ(Content::WriteAsset(made)["fields"]["one"], Json::parse(R"({"path": "a.json"})"));

    const TypeInfo* type = TypeRegistry::FindFor(*list);
    ASSERT_NE(type, nullptr);
    std::unique_ptr<Object> copy = type->Copy(*list);
    auto* copied = dynamic_cast<LazyListAsset*>(copy.get());
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copied->items.size(), 2u);
    EXPECT_EQ(copied->items[0].Get(), list->items[0].Get());
    EXPECT_EQ(copied->items[1].path(), "gone.json");
    EXPECT_FALSE(copied->items[1].IsLoaded());
}

}  // namespace
}  // namespace canopy::testing
