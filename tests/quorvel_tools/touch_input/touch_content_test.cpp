/*
 * Checks the whole path from content files to a working manager: a scene names a handler, the
 * handler names a settings asset, and the manager takes its values from there. Boot is not called,
 * so the handler under test is the one built from the scene.
 */
#include <gtest/gtest.h>

#include "platform/content/content.h"
#include "platform/core/file_system.h"
#include "tests/quorvel_tools/touch_input/touch_test_fixture.h"

namespace QuorvelTools::TouchInput::testing {
namespace {

class TouchContent : public TouchFixture {
protected:
    // `content_` is a member and so already exists when the constructor body runs.
    TouchContent() { canopy::Content::SetRoot(content_.path()); }
    void Write(const std::string& name, const std::string& text) {
        ASSERT_FALSE(canopy::FileSystem::WriteFileAtomic(content_.File(name), text)) << name;
    }
    canopy::testing::TempDir content_;
};

TEST_F(TouchContent, SceneHandlerWithASettingsAssetDrivesTheManager) {
    // Written before the scene is built, because the handler's Settings field refers to it by
    // path.
    Write("touch.json", R"({"type": "TouchManagerSettings", "fields": {
        "touchRectArea": {"x": 0, "y": 0, "width": 1, "height": 0.5},
        "MaxSimultaneousTouch": 2, "useDragRestriction": true, "dragTreshold": 0.2, "swipeMinLength": 250}})");
    Write("scene.json", R"({"objects": [{"name": "Input", "components": [{"type": "TouchInputHandler",
        "fields": {"Settings": {"path": "touch.json"}, "autoEnabledOnStart": true}}]}]})");
    {
        // As a scene load does: the handler wakes once its fields are read.
        canopy::Engine::ActivationBatch batch(engine());
        // The handler does not wake inside this block, since the batch holds activation back until
        // it goes out of scope. The handler is therefore looked up after the closing brace.
        ASSERT_TRUE(canopy::Content::BuildScene("scene.json"));
    }
    TouchInputHandler* h = TouchInputHandler::INSTANCE.Get();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->IsInputActive());  // the field was read before the handler woke
    TouchManager* m = TouchInputHandler::TOUCH_MANAGER();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->SlotCount(), 2);
    // The area is given in fractions of the screen: a height of 0.5 on 1920 pixels is 960.
    EXPECT_EQ(m->InputRect(), canopy::Rect(0, 0, 1080, 960));
    EXPECT_EQ(m->settings().dragTreshold, 0.2f);
    EXPECT_TRUE(m->settings().useRectZone);  // unnamed fields keep their initial values
    EXPECT_EQ(m->settings().TapTreshold, 0.1f);
}

}  // namespace
}  // namespace QuorvelTools::TouchInput::testing
