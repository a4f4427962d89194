/*
 * Takes TestScript through change, save, reset and load, and reads the outcome from its text
 * label. One fixture builds the script by hand and calls its methods; the other builds the sample
 * scene from the content folder and reaches the same actions by touches at the buttons' positions.
 * Both run a frame after building, before they read the label. What was saved is checked by
 * restarting the engine or by reading the save file.
 */
#include "quorvel_tools/core/save/test_script.h"

#include <gtest/gtest.h>

#include "platform/content/content.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/input/scripted_touch_source.h"
#include "platform/ui/text.h"
#include "tests/quorvel_tools/core/save/save_files.h"
#include "tests/support/engine_fixture.h"

namespace QuorvelTools::Core::Save::testing {
namespace {

class TestScriptTest : public canopy::testing::EngineFixture {
public:
    // Builds a label and the script on one object and links them. Calling it again after
    // RestartEngine also replaces the label pointer, which belonged to the earlier scene.
    TestScript& Make() {
        canopy::SceneObject& o = canopy::SceneObject::CreateUI("Sample");
        label = &o.AddComponent<canopy::Text>();
        auto& script = o.AddComponent<TestScript>();
        script.text = canopy::Ref<canopy::Text>(label);
        return script;
    }
    // Owned by the scene object, so it is only good until the engine restarts.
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
    // Reset changes the record in memory and the label but not the saved file, which is why
    // LoadData can bring the 10 back.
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

// The sample scene of the content folder: the script with its label, its four buttons and the
// sample ScriptableSaveData asset.
class TestScriptSample : public canopy::testing::EngineFixture {
public:
    TestScriptSample() : script(canopy::Input::UseTouchSource<canopy::ScriptedTouchSource>()) {
        // Tap relies on this size: the centre it measures from is (540, 960).
        canopy::Screen::SetSize(1080, 1920);
        canopy::Content::SetRoot(std::string(CANOPY_SOURCE_DIR) + "/content");
    }
    TestScript* Build() {
        // The batch lives until Build returns, so it spans the whole building of the scene.
        canopy::Engine::ActivationBatch batch(engine());
        if (!canopy::Content::BuildScene("samples/save/scene.json")) {
            return nullptr;
        }
        return canopy::SceneObject::Find("Canvas")->GetComponent<TestScript>();
    }
    // Taps the button at this height above the screen's centre (one canvas unit a pixel here).
    void Tap(float y) {
        // Tap(-100) presses at (540, 860). The frames afterwards let the touch be processed and
        // the button act before the label is read.
        script.Press(0, {540.0f, 960.0f + y});
        script.Release(0);
        Frames(3);
    }
    [[nodiscard]] std::string Label(const TestScript& s) const { return s.text->text(); }
    canopy::ScriptedTouchSource& script;
};

TEST_F(TestScriptSample, LoadsItsAssetFromContentAndItsButtonsDriveTheRecord) {
    // The asset's own file, where its saveConfig says.
    WriteBytes(dataDir() + "/samples/scriptableSave.save", R"({"score":7.5})");
    TestScript* sample = Build();
    ASSERT_NE(sample, nullptr);
    ASSERT_TRUE(sample->scriptableSaveData && sample->text);
    Frame();
    EXPECT_EQ(sample->scriptableSaveData->score, 7.5f) << "Start loads the asset";
    const std::string fresh = Label(*sample);
    // The asset's 7.5 does not appear in the label, which shows the player's record, still at 0.
    // The two are loaded from separate files.
    EXPECT_NE(fresh.find("score = 0"), std::string::npos) << fresh;

    Tap(-100.0f);  // Change
    EXPECT_NE(Label(*sample).find("score = 10"), std::string::npos);
    Tap(-270.0f);  // Save
    EXPECT_NE(ReadBytes(dataDir() + "/playerSave.save").find(R"("score":10)"), std::string::npos);
    Tap(-610.0f);  // Reset
    EXPECT_EQ(Label(*sample), fresh);
    Tap(-440.0f);  // Load
    EXPECT_NE(Label(*sample).find("score = 10"), std::string::npos);
    EXPECT_EQ(log.Count(canopy::LogLevel::Error), 0);
}

}  // namespace
}  // namespace QuorvelTools::Core::Save::testing
