/*
 * Drives InputExample with scripted fingers and checks what it shows on screen and in the log. The
 * fixture builds a canvas with a raycaster, an image over the upper half and small templates for
 * the finger panel and the tap marker. Tests then script a gesture, run frames and read the panel
 * texts through Labels, or look for the marker under the canvas.
 */
#include "quorvel_tools/touch_input/input_example.h"

#include <gtest/gtest.h>

#include "platform/content/content.h"
#include "platform/core/file_system.h"
#include "platform/core/rect_transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic_raycaster.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "tests/quorvel_tools/touch_input/touch_test_fixture.h"

namespace QuorvelTools::TouchInput::testing {
namespace {

class InputExampleTest : public TouchFixture {
public:
    InputExampleTest() {
        canopy::Content::SetRoot(content_.path());
        // The order of the children matters: Labels returns their texts in this order, so the
        // expected lists read id, over UI, distance, held time.
        Write("panel.json", R"({"root": {"name": "Panel", "rect": {}, "children": [
            {"name": "Id", "rect": {}, "components": [{"type": "Text"}]},
            {"name": "OverUI", "rect": {}, "components": [{"type": "Text"}]},
            {"name": "Distance", "rect": {}, "components": [{"type": "Text"}]},
            {"name": "Held", "rect": {}, "components": [{"type": "Text"}]}]}})");
        Write("tap.json", R"({"root": {"name": "TapMarker", "rect": {}}})");
        // Set before Boot, which makes the manager from these settings. Two touches are needed
        // because one test follows fingers 0 and 1 together.
        settings->MaxSimultaneousTouch = 2;
        Boot();
        canopy::SceneObject& canvas = canopy::SceneObject::CreateUI("Canvas");
        canvas.AddComponent<canopy::Canvas>();
        canvas.AddComponent<canopy::GraphicRaycaster>();
        // A button over the top half of the screen.
        canopy::SceneObject& top = canopy::SceneObject::CreateUI("Top", &canvas.transform());
        // With anchors from half height to the top and no extra size, the image fills the upper
        // half. On the 1080 x 1920 screen a finger at y = 1500 is over it and one at y = 100 is
        // not.
        top.rectTransform()->SetAnchorMin({0, 0.5f});
        top.rectTransform()->SetAnchorMax({1, 1});
        top.rectTransform()->SetSizeDelta({0, 0});
        top.AddComponent<canopy::Image>();
        example = &canvas.AddComponent<InputExample>();
        example->panelTemplate =
            canopy::Ref<canopy::SceneTemplate>(canopy::Content::LoadTemplate("panel.json"));
        example->tapTemplate = canopy::Ref<canopy::SceneTemplate>(canopy::Content::LoadTemplate("tap.json"));
        // The container is the canvas that also holds the example, which is why the tap test can
        // find the marker under the example's own transform.
        example->container = canopy::Ref<canopy::Transform>(&canvas.transform());
    }
    // ASSERT is possible here because the function returns void. WriteFileAtomic gives a value
    // that is true on failure, hence ASSERT_FALSE.
    void Write(const std::string& name, const std::string& text) {
        ASSERT_FALSE(canopy::FileSystem::WriteFileAtomic(content_.File(name), text)) << name;
    }
    // A finger without a panel gives an empty list, so a missing panel shows up as a failed
    // comparison and not as a null access.
    std::vector<std::string> Labels(int finger) {
        std::vector<std::string> out;
        canopy::SceneObject* panel = example->PanelOf(finger);
        if (!panel) {
            return out;
        }
        for (const auto& child : panel->children()) {
            out.push_back(child->GetComponent<canopy::Text>()->text());
        }
        return out;
    }
    canopy::testing::TempDir content_;
    InputExample* example = nullptr;
};

TEST_F(InputExampleTest, APanelFollowsEachFingerFromPressToRelease) {
    script.Press(0, {100, 1500});  // over the button
    Frame();
    EXPECT_EQ(Labels(0), (std::vector<std::string>{"0", "True", "0.00", "0.00"}));
    // AddFrame states all fingers of one frame together. Finger 0 moves by (30, 40), a distance of
    // 50, while finger 1 comes down outside the image with fresh counters.
    script.AddFrame({{0, {130, 1540}}, {1, {100, 100}}});
    Frame();
    EXPECT_EQ(Labels(0), (std::vector<std::string>{"0", "True", "50.00", fmt::format("{:.2f}", kFrame)}));
    EXPECT_EQ(Labels(1), (std::vector<std::string>{"1", "False", "0.00", "0.00"}));
    // The reference is taken while the panel exists. Turning empty later proves that the object
    // was destroyed and not merely dropped from the finger's entry.
    const canopy::Ref<canopy::SceneObject> panel(example->PanelOf(0));
    script.Release(0);
    Frames(2);
    EXPECT_EQ(example->PanelOf(0), nullptr);
    EXPECT_FALSE(panel);
}

TEST_F(InputExampleTest, ATapFlashesAMarkerAndASwipeIsLogged) {
    script.Press(0, {500, 500});
    script.Release(0);
    Frame();
    Frame();
    ASSERT_NE(example->transform().Find("TapMarker"), nullptr);
    // Eight frames of 1/60 s are about 0.133 s.
    Frames(8);  // past 0.1 s
    EXPECT_EQ(example->transform().Find("TapMarker"), nullptr);

    script.Press(0, {400, 400});
    script.MoveTo(0, {400, 1000});
    script.Release(0);
    Frames(3);
    EXPECT_TRUE(
        log.Contains(canopy::LogLevel::Info, "Swipe Detected! Direction : UP, Angle : 0, Length : 600"));
}

}  // namespace
}  // namespace QuorvelTools::TouchInput::testing
