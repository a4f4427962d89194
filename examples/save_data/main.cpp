// The save library's example: the sample scene's TestScript shows the example record
// ("playerSave": a name, a score and five levels) in a label, and its four buttons change, save,
// reset and load it. A scripted finger presses them in that order; the label is printed after
// each press, and the saved file after the save. A second run starts from the saved record.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/content/content.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/input/scripted_touch_source.h"
#include "test_script.h"

using QuorvelTools::Core::Save::TestScript;

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string data = argc > 1 ? argv[1] : "save-data";
    canopy::Engine engine({.persistentDataPath = data});
    canopy::Content::SetRoot(EXAMPLE_CONTENT_DIR);
    canopy::Screen::SetSize(1080, 1920);
    auto& finger = canopy::Input::UseTouchSource<canopy::ScriptedTouchSource>();
    {
        canopy::Engine::ActivationBatch batch(engine);
        if (!canopy::Content::BuildScene("samples/save/scene.json")) {
            return 1;
        }
    }
    const canopy::SceneObject* canvas = canopy::SceneObject::Find("Canvas");
    TestScript* script = canvas ? canvas->GetComponent<TestScript>() : nullptr;
    if (!script || !script->text) {
        std::puts("the sample scene has no TestScript with its label");
        return 1;
    }
    engine.Frame(1.0 / 60.0);
    std::printf("at start:\n%s\n", script->text->text().c_str());
    // The buttons, by their height below the screen's centre (a canvas unit is a pixel here).
    const struct {
        const char* name;
        float y;
    } buttons[] = {{"change", -100.0f}, {"save", -270.0f}, {"reset", -610.0f}, {"load", -440.0f}};
    for (const auto& button : buttons) {
        finger.Press(0, {540.0f, 960.0f + button.y});
        finger.Release(0);
        engine.RunFrames(3);
        std::printf("after %s:\n%s\n", button.name, script->text->text().c_str());
        if (std::string(button.name) == "save") {
            std::ifstream file(data + "/playerSave.save");
            std::stringstream text;
            text << file.rdbuf();
            std::printf("playerSave.save: %s\n", text.str().c_str());
        }
    }
    return 0;
}
