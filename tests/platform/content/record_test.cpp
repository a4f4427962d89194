/*
 * Checks that plain structs described as records can sit inside an asset's fields: by value, in
 * vectors, in string-keyed maps, and with references to other assets inside them. The descriptions
 * below tie JSON keys to struct members; the tests write JSON files through the fixture, load them
 * with Content::Load, and then look at the object, at what it writes back, at a copy of it, or at
 * the reported errors. The asset's own check wants start to be a position in routes, so a file
 * that is meant to load needs at least one route.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/content/content.h"
#include "platform/content/record.h"
#include "platform/content/type_registry.h"
#include "tests/platform/content/content_fixture.h"

namespace canopy::testing {
namespace {

// The default length of 1 is what a leg written as {} must show after loading. Being different
// from 0, it tells a kept default from a zeroed member.
struct Leg {
    int length = 1;
    Ref<KindsAsset> tuning;
    CANOPY_RECORD(Leg);
};

struct Route {
    std::string label = "unnamed";
    std::vector<Leg> legs;
    CANOPY_RECORD(Route);
};

class RouteAsset : public DataAssetOf<RouteAsset> {
public:
    std::vector<Route> routes;
    Route main;
    std::map<std::string, Leg> spare;
    int start = 0;
    CANOPY_SERIALIZABLE(RouteAsset);
};

}  // namespace

// The keys and their order show up in error messages: the tests expect "length, tuning" here and
// "{label, legs}" for Route. Renaming or reordering the fields means changing those texts too.
CANOPY_DESCRIBE_RECORD(Leg) {
    record.Field("length", &Leg::length).Field("tuning", &Leg::tuning);
}

CANOPY_DESCRIBE_RECORD(Route) {
    record.Field("label", &Route::label).Field("legs", &Route::legs);
}

// Files select this asset by the string given here, not by the class name, so their "type" must
// say RecordTestRouteAsset.
CANOPY_REGISTER_TYPE(RouteAsset, "RecordTestRouteAsset") {
    type.Field("routes", &RouteAsset::routes)
        .Field("main", &RouteAsset::main)
        .Field("spare", &RouteAsset::spare)
        .Field("start", &RouteAsset::start)
        .Validate([](const RouteAsset& a, ReadContext& ctx) {
            // With two routes, 0 and 1 pass and 2 is refused. With no routes even the default 0
            // fails, since 0 >= 0. The cast keeps the comparison between signed numbers.
            if (a.start < 0 || a.start >= static_cast<int>(a.routes.size())) {
                // Puts "start" on the path while the failure is reported, so that the error names
                // #/fields/start and not just the asset.
                ReadScope at(ctx, "start");
                ctx.Fail("expected a position in routes");
            }
        });
}

namespace {

class Records : public ContentTest {
protected:
    // The legs below refer to this file by path, so it has to exist before they are loaded.
    void SetUp() override { Write("tuning.json", R"({"type": "KindsAsset", "fields": {"count": 7}})"); }
};

TEST_F(Records, NestedRecordsReadWithDefaultsReferencesAndMaps) {
    // The second leg and the second route leave keys out, to show defaults at both depths. A start
    // of 1 is the last position that two routes allow.
    Write("routes.json", R"({"type": "RecordTestRouteAsset", "fields": {
        "routes": [{"label": "a", "legs": [{"length": 3, "tuning": {"path": "tuning.json"}}, {}]},
                   {"legs": []}],
        "main": {"label": "m"}, "spare": {"x": {"length": 9}}, "start": 1}})");
    auto* asset = Content::Load<RouteAsset>("routes.json");
    ASSERT_NE(asset, nullptr) << Errors();
    ASSERT_EQ(asset->routes.size(), 2u);
    EXPECT_EQ(asset->routes[0].label, "a");
    ASSERT_EQ(asset->routes[0].legs.size(), 2u);
    EXPECT_EQ(asset->routes[0].legs[0].length, 3);
    ASSERT_TRUE(asset->routes[0].legs[0].tuning);
    EXPECT_EQ(asset->routes[0].legs[0].tuning->count, 7);
    EXPECT_EQ(asset->routes[0].legs[1].length, 1) << "keys left out keep the record's defaults";
    EXPECT_EQ(asset->routes[1].label, "unnamed");
    EXPECT_EQ(asset->main.label, "m");
    EXPECT_EQ(asset->spare.at("x").length, 9);

    // Written back, the records read as the same content.
    const Json written = Content::WriteAsset(*asset);
    EXPECT_EQ(written["fields"]["routes"][0]["legs"][0]["tuning"]["path"], "tuning.json");
    EXPECT_EQ(written["fields"]["routes"][0]["legs"][1]["length"], 1);
    // The file gave main no legs, yet the key is written, as an empty array.
    EXPECT_EQ(written["fields"]["main"]["legs"], Json::array());
}

TEST_F(Records, ACopyOwnsItsRecords) {
    Write("routes.json", R"({"type": "RecordTestRouteAsset", "fields": {
        "routes": [{"label": "a", "legs": [{"length": 3, "tuning": {"path": "tuning.json"}}]}]}})");
    auto* asset = Content::Load<RouteAsset>("routes.json");
    ASSERT_NE(asset, nullptr) << Errors();
    // The copy is made through the type registered for the object and comes back as a plain
    // Object, hence the cast on the next line.
    std::unique_ptr<Object> copy = TypeRegistry::FindFor(*asset)->Copy(*asset);
    auto& routes = static_cast<RouteAsset&>(*copy).routes;
    ASSERT_EQ(routes.size(), 1u);
    // The reference in the copied leg still leads to the one shared tuning asset, while the leg
    // itself is separate: setting its length to 5 leaves the source at 3.
    EXPECT_EQ(routes[0].legs[0].tuning.Get(), asset->routes[0].legs[0].tuning.Get());
    routes[0].legs[0].length = 5;
    EXPECT_EQ(asset->routes[0].legs[0].length, 3);
}

TEST_F(Records, BadRecordsAreRefusedNamingThePlace) {
    struct Case {
        const char* fields;
        std::vector<std::string> mention;
    };
    const Case cases[] = {
        {R"("routes": [{"legs": [{"lenght": 2}]}])",
         {"#/fields/routes/0/legs/0/lenght", "unknown field", "length, tuning"}},
        {R"("routes": [{"legs": [{"length": "two"}]}])", {"#/fields/routes/0/legs/0/length", "whole number"}},
        {R"("routes": [7])", {"#/fields/routes/0", "expected a record {label, legs}"}},
        // The owner's own check runs once the fields are read, also when the file gives none.
        {R"("routes": [{}], "start": 1)", {"#/fields/start", "expected a position in routes"}},
        {"", {"#/fields/start", "expected a position in routes"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string file = "bad" + std::to_string(n++) + ".json";
        // The case's text becomes the inside of "fields", so the empty string gives an asset with
        // no fields at all.
        Write(file, std::string(R"({"type": "RecordTestRouteAsset", "fields": {)") + c.fields + "}}");
        std::vector<std::string> mention = c.mention;
        // The error has to name the file as well as the place within it.
        mention.push_back(file);
        EXPECT_EQ(Content::Load<RouteAsset>(file), nullptr) << c.fields;
        EXPECT_TRUE(ErrorMentions(mention)) << c.fields << "\n" << Errors();
    }
    // A reference inside a record that cannot be resolved fails the file too.
    Write("dangling.json", R"({"type": "RecordTestRouteAsset", "fields": {
        "routes": [{"legs": [{"tuning": {"path": "missing.json"}}]}]}})");
    EXPECT_EQ(Content::Load<RouteAsset>("dangling.json"), nullptr);
    EXPECT_TRUE(ErrorMentions({"missing.json"}));
}

}  // namespace
}  // namespace canopy::testing
