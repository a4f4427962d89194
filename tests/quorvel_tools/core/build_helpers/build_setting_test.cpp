/*
 * Checks the build setting as a singleton asset read from the resources folder, its small JSON
 * counterpart, and the attributes that types carry for scripting symbols and execution order. The
 * content tests point the engine at a temporary folder, write the setting file and only then run
 * start-up, because the instance is created from what start-up finds. The asset and the JSON
 * record treat bad input differently: the asset is rejected with an error, the record falls back
 * to its default.
 */
#include "quorvel_tools/core/build_helpers/build_setting.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/content/content.h"
#include "platform/core/file_system.h"
#include "quorvel_tools/core/build_helpers/build_setting_json.h"
#include "quorvel_tools/core/build_helpers/script_execution_order_attribute.h"
#include "quorvel_tools/core/build_helpers/scripting_symbol_attribute.h"
#include "quorvel_tools/core/design_patterns/singleton.h"
#include "quorvel_tools/core/design_patterns/singleton_scriptable_object_attribute.h"
#include "quorvel_tools/core/helpers/app_version.h"
#include "quorvel_tools/core/helpers/device.h"
#include "tests/support/engine_fixture.h"

namespace QuorvelTools::Core::BuildHelpers {
namespace {

TEST(BuildSettingTest, DefaultsAndNames) {
    EXPECT_EQ(BuildSetting().BuildType(), BuildTypes::Development);
    EXPECT_EQ(BuildSetting::SymbolPrefix, "QUORVELBUILD_");
    EXPECT_EQ(DesignPatterns::SingletonScriptableObjectAttributeOf<BuildSetting>()->Filename(),
              "BuildHelpersSetting");
    EXPECT_EQ(static_cast<int>(BuildTypes::Launch), 3);
}

// The setting as a designer writes it: a content file in the resources folder, read at start-up.
class BuildSettingContentTest : public canopy::testing::EngineFixture {
protected:
    BuildSettingContentTest() { canopy::Content::SetRoot(content_.path()); }
    // Must be called before RunStartup, which reads the file.
    void WriteSetting(const std::string& json) {
        canopy::FileSystem::EnsureDirectory(content_.File("resources"));
        // The result of the write tests as true on failure, hence ASSERT_FALSE.
        ASSERT_FALSE(
            canopy::FileSystem::WriteFileAtomic(content_.File("resources/BuildHelpersSetting.json"), json));
    }
    canopy::testing::TempDir content_;
};

TEST_F(BuildSettingContentTest, TheResourceFileGivesTheBuildType) {
    WriteSetting(R"({"type": "BuildSetting", "fields": {"buildType": "Launch"}})");
    engine().RunStartup();
    ASSERT_NE(BuildSetting::Instance(), nullptr);
    EXPECT_EQ(BuildSetting::Instance()->BuildType(), BuildTypes::Launch);
}

TEST_F(BuildSettingContentTest, AnUnknownBuildTypeIsReportedAndLeavesNoInstance) {
    // A name outside the enum does not fall back to Development. The whole asset is refused, so
    // callers must expect a null Instance.
    WriteSetting(R"({"type": "BuildSetting", "fields": {"buildType": "Beta"}})");
    engine().RunStartup();
    EXPECT_EQ(BuildSetting::Instance(), nullptr);
    EXPECT_TRUE(log.Contains(canopy::LogLevel::Error, "BuildHelpersSetting"));
}

TEST(BuildSettingJSONTest, ReadsAndWritesItsOneField) {
    EXPECT_EQ(BuildSettingJSON().BuildType, "Development");
    EXPECT_EQ(nlohmann::json(BuildSettingJSON{"Launch"}).dump(), R"({"BuildType":"Launch"})");
    struct Case {
        const char* json;
        const char* expected;
    };
    // A missing key, a value of the wrong type and a document that is not an object all give the
    // default without throwing.
    for (const Case& c : {Case{R"({"BuildType":"UA"})", "UA"}, Case{R"({})", "Development"},
                          Case{R"({"BuildType":3})", "Development"}, Case{"[1]", "Development"}}) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(nlohmann::json::parse(c.json).get<BuildSettingJSON>().BuildType, c.expected);
    }
}

class Plain {};
class Marked {
public:
    // The symbol is a static member found through the type, so a derived class such as MarkedChild
    // has it by ordinary inheritance.
    static constexpr Attributes::ScriptingSymbolAttribute scriptingSymbolAttribute{"MARKED"};
};
class MarkedChild : public Marked {};

TEST(AttributesTest, CarriersAreQueryableAndInherited) {
    EXPECT_EQ(Attributes::ScriptingSymbolOf<Attributes::ScriptingSymbolAttribute>(), "QUORVELCORE");
    EXPECT_EQ(Attributes::ScriptingSymbolOf<MarkedChild>(), "MARKED");
    // A type without the symbol gives an empty optional, whereas a type without an execution order
    // gives 0.
    EXPECT_FALSE(Attributes::ScriptingSymbolOf<Plain>().has_value());

    EXPECT_EQ(Attributes::ExecutionOrderOf<Helpers::AppVersion>(), -1100);
    EXPECT_EQ(Attributes::ExecutionOrderOf<Helpers::Device>(), -1100);
    EXPECT_EQ(Attributes::ExecutionOrderOf<Plain>(), 0);
}

}  // namespace
}  // namespace QuorvelTools::Core::BuildHelpers
