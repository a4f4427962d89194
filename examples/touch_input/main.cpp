// The touch-input example: a canvas whose InputExample shows a panel per finger, flashes a marker
// on a tap and logs a swipe. A scripted finger plays it without a window, and what it shows is
// printed frame by frame.
#include <cstdio>
#include <string>

#include "input_example.h"
#include "platform/content/content.h"
#include "platform/core/engine.h"
#include "platform/core/rect_transform.h"
#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/input/scripted_touch_source.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic_raycaster.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "quorvel_tools/touch_input/touch_input_handler.h"
#include "quorvel_tools/touch_input/touch_manager_settings.h"

using QuorvelTools::TouchInput::InputExample;

namespace {

std::string Labels(const InputExample& example, int finger) {
    std::string out;
    if (canopy::SceneObject* panel = example.PanelOf(finger)) {
        for (const auto& child : panel->children()) {
            out += (out.empty() ? "" : " ") + child->GetComponent<canopy::Text>()->text();
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    // Lines in the order they happen, beside the log on the standard error.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    canopy::Engine engine({.persistentDataPath = argc > 1 ? argv[1] : "touch-input-data"});
    canopy::Content::SetRoot(EXAMPLE_CONTENT_DIR);
    canopy::Screen::SetSize(1080, 1920);
    auto& script = canopy::Input::UseTouchSource<canopy::ScriptedTouchSource>();

    // The touch manager, driven by its handler once a frame.
    QuorvelTools::TouchInput::TouchManagerSettings settings;
    settings.MaxSimultaneousTouch = 2;
    auto& handler =
        canopy::SceneObject::Create("TouchInput").AddComponent<QuorvelTools::TouchInput::TouchInputHandler>();
    handler.Settings = &settings;
    handler.SetActive(true);

    // A canvas with a button over the top half of the screen, so a finger there is over the UI.
    canopy::SceneObject& canvas = canopy::SceneObject::CreateUI("Canvas");
    canvas.AddComponent<canopy::Canvas>();
    canvas.AddComponent<canopy::GraphicRaycaster>();
    canopy::SceneObject& top = canopy::SceneObject::CreateUI("Top", &canvas.transform());
    top.rectTransform()->SetAnchorMin({0, 0.5f});
    top.rectTransform()->SetAnchorMax({1, 1});
    top.rectTransform()->SetSizeDelta({0, 0});
    top.AddComponent<canopy::Image>();
    auto& example = canvas.AddComponent<InputExample>();
    example.panelTemplate = canopy::Ref<canopy::SceneTemplate>(canopy::Content::LoadTemplate("panel.json"));
    example.tapTemplate = canopy::Ref<canopy::SceneTemplate>(canopy::Content::LoadTemplate("tap.json"));
    example.container = canopy::Ref<canopy::Transform>(&canvas.transform());
    if (!example.panelTemplate || !example.tapTemplate) {
        std::puts("the example's templates are missing from " EXAMPLE_CONTENT_DIR);
        return 1;
    }

    constexpr double kFrame = 1.0 / 60.0;
    // One finger over the button, moved 50 pixels while a second one goes down below it.
    script.Press(0, {100, 1500});
    engine.Frame(kFrame);
    script.AddFrame({{0, {130, 1540}}, {1, {100, 100}}});
    engine.Frame(kFrame);
    std::printf("panel of finger 0: %s\npanel of finger 1: %s\n", Labels(example, 0).c_str(),
                Labels(example, 1).c_str());
    script.Release(0);
    script.Release(1);
    engine.Frame(kFrame);
    engine.Frame(kFrame);
    const bool panelsGone = example.PanelOf(0) == nullptr && example.PanelOf(1) == nullptr;
    std::printf("panels after release: %s\n", panelsGone ? "none" : "still shown");

    // A tap flashes the marker for 0.1 s.
    script.Press(0, {500, 500});
    script.Release(0);
    engine.Frame(kFrame);
    engine.Frame(kFrame);
    const bool markerShown = example.transform().Find("TapMarker") != nullptr;
    engine.RunFrames(8);
    const bool markerGone = example.transform().Find("TapMarker") == nullptr;
    std::printf("tap marker %s, then %s\n", markerShown ? "shown" : "missing", markerGone ? "gone" : "kept");

    // A quick swipe up is logged by the example.
    script.Press(0, {400, 400});
    script.MoveTo(0, {400, 1000});
    script.Release(0);
    engine.RunFrames(3);
    return panelsGone && markerShown && markerGone ? 0 : 1;
}
