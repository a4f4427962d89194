#include "quorvel_tools/core/save/test_script.h"

#include <gtest/gtest.h>

#include "platform/core/scene_object.h"
#include "platform/ui/text.h"
#include "tests/support/engine_fixture.h"

namespace QuorvelTools::Core::Save::testing {
namespace {

class TestScriptTest : public canopy::testing::EngineFixture {
public:
    TestScript& Make() {
        canopy::SceneObject& o = canopy::SceneObject::CreateUI("Sample");
        label = &o.AddComponent<canopy::Text>();
        auto& script = o.AddComponent<TestScript>();
        script.text = canopy::Ref<canopy::Text>(label);
        return script;
    }
    canopy::Text* label = nullptr;
};

TEST_F(TestScriptTest, ShowsTheRecordAndItsButtonsChangeSaveLoadAndReset) {
    TestScript& script = Make();
    Frame();
    const std::string fresh = label->text();
    EXPECT_NE(fresh.find("score = 0"), std::string::npos);

    script.ChangeData();
    EXPECT_NE(label->text().find("score = 10"), std::string::npos);
    script.SaveData();
    script.ResetData();
    EXPECT_EQ(label->text(), fresh);
    script.LoadData();
    EXPECT_NE(label->text().find("score = 10"), std::string::npos);

    // The saved record is what the next run starts from.
    RestartEngine();
    Make();
    Frame();
    EXPECT_NE(label->text().find("score = 10"), std::string::npos);
}

}  // namespace
}  // namespace QuorvelTools::Core::Save::testing
