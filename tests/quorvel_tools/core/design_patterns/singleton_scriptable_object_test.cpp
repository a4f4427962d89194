/*
 * Checks data assets of which each class has one instance, loaded at start-up from the resource
 * that the class's attribute names. A test puts assets into Resources, runs start-up and then
 * reads Instance. The order matters, because Instance stays null until start-up has run. Missing
 * or mistyped resources, an engine restart and a copied asset are covered as well.
 */
#include "quorvel_tools/core/design_patterns/singleton_scriptable_object.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/resources.h"
#include "quorvel_tools/core/build_helpers/build_setting.h"
#include "quorvel_tools/core/build_helpers/scripting_symbol_managed.h"
#include "tests/support/engine_fixture.h"

namespace QuorvelTools::Core::DesignPatterns {
namespace {

using BuildHelpers::BuildSetting;
using BuildHelpers::ScriptingSymbolManaged;

// Inherits its resource name from its base.
template <class T>
class NamedTuning : public SingletonScriptableObject<T> {
public:
    static constexpr SingletonScriptableObjectAttribute singletonScriptableObjectAttribute{"Tuning"};
};
class Tuning : public canopy::DataAssetOf<Tuning, NamedTuning<Tuning>> {
public:
    int value = 0;
};

// No attribute: never loaded.
class Unnamed : public canopy::DataAssetOf<Unnamed, SingletonScriptableObject<Unnamed>> {};

// Stands in the resources under another class's name to provide an asset of the wrong type.
class Other : public canopy::DataAssetOf<Other> {};

class SingletonScriptableObjectTest : public canopy::testing::EngineFixture {
protected:
    SingletonScriptableObjectTest() {
        // Only the two local classes are registered here; BuildSetting is loaded at start-up
        // without a line in this fixture.
        SingletonScriptableObject<>::Register<Tuning>();
        SingletonScriptableObject<>::Register<Unnamed>();
    }
    ~SingletonScriptableObjectTest() override {
        SingletonScriptableObject<>::Unregister(typeid(Tuning));
        SingletonScriptableObject<>::Unregister(typeid(Unnamed));
    }
};

TEST_F(SingletonScriptableObjectTest, AssetsAreLoadedByTheirFileNameAtStartup) {
    auto setting = std::make_unique<BuildSetting>();
    // Fields are set before the asset is added, because std::move gives up ownership and leaves
    // the local pointer null.
    setting->buildType = BuildTypes::SoftLaunch;
    canopy::Resources::Add("BuildHelpersSetting", std::move(setting));
    auto tuning = std::make_unique<Tuning>();
    tuning->value = 7;
    canopy::Resources::Add("Tuning", std::move(tuning));
    // An asset under the class's own name exists, so the null Instance below comes from the
    // lacking attribute and not from a lacking resource.
    canopy::Resources::Add("Unnamed", std::make_unique<Unnamed>());

    EXPECT_EQ(BuildSetting::Instance(), nullptr) << "not before start-up";
    engine().RunStartup();

    ASSERT_NE(BuildSetting::Instance(), nullptr);
    EXPECT_EQ(BuildSetting::Instance(), canopy::Resources::Load<BuildSetting>("BuildHelpersSetting"));
    EXPECT_EQ(BuildSetting::Instance()->BuildType(), BuildTypes::SoftLaunch);
    ASSERT_NE(Tuning::Instance(), nullptr);
    EXPECT_EQ(Tuning::Instance()->value, 7);
    EXPECT_EQ(Unnamed::Instance(), nullptr);
}

TEST_F(SingletonScriptableObjectTest, MissingOrMistypedResourceLeavesInstanceNone) {
    // The name matches but the type does not, so Instance stays null. The other two classes have
    // no resource at all, which covers the missing case.
    canopy::Resources::Add("ScriptingSymbolManaged", std::make_unique<Other>());
    engine().RunStartup();
    EXPECT_EQ(BuildSetting::Instance(), nullptr);
    EXPECT_EQ(ScriptingSymbolManaged::Instance(), nullptr);
    EXPECT_EQ(Tuning::Instance(), nullptr);
}

TEST_F(SingletonScriptableObjectTest, InstanceDoesNotOutliveItsRun) {
    canopy::Resources::Add("BuildHelpersSetting", std::make_unique<BuildSetting>());
    engine().RunStartup();
    ASSERT_NE(BuildSetting::Instance(), nullptr);
    // Start-up is not run again after the restart, so an Instance that was still set could only be
    // left over from the previous run.
    RestartEngine();
    EXPECT_EQ(BuildSetting::Instance(), nullptr);
}

TEST_F(SingletonScriptableObjectTest, ACopyIsNotTheInstance) {
    canopy::Resources::Add("BuildHelpersSetting", std::make_unique<BuildSetting>());
    engine().RunStartup();
    // The copy is held by an owning pointer and lives beside the original; making it must not take
    // over the registration.
    const auto copy = canopy::Instantiate(*BuildSetting::Instance());
    EXPECT_NE(BuildSetting::Instance(), copy.get());
}

}  // namespace
}  // namespace QuorvelTools::Core::DesignPatterns
