// The touch-input guide's first use: a handler in the scene, taps and swipes heard.
#include <cstdio>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/input/scripted_touch_source.h"
#include "quorvel_tools/touch_input/touch_input_handler.h"
#include "quorvel_tools/touch_input/touch_manager_settings.h"
#include "snippets.h"

int TouchInputFirstUse() {
    canopy::Engine engine({.persistentDataPath = "snippet-data"});
    canopy::Screen::SetSize(1080, 1920);
    auto& finger = canopy::Input::UseTouchSource<canopy::ScriptedTouchSource>();
    // [first use]
    using namespace QuorvelTools::TouchInput;
    TouchManagerSettings settings;  // usually a data asset of the content
    auto& handler = canopy::SceneObject::Create("TouchInput").AddComponent<TouchInputHandler>();
    handler.Settings = &settings;
    handler.SetActive(true);  // or autoEnabledOnStart in content

    TouchManager* touches = TouchInputHandler::TOUCH_MANAGER();
    int taps = 0;
    touches->OnTap.Add([&](const FingerTouch&) { ++taps; });
    touches->onSwipe.Add([](const SwipeInfo& swipe) {
        std::printf("swipe %s, %.0f pixels\n", swipe.direction == SwipeInfo::Direction::UP ? "up" : "aside",
                    static_cast<double>(swipe.length));
    });
    // [first use]
    finger.Press(0, {540, 500});
    finger.Release(0);
    finger.Press(0, {540, 500});
    finger.MoveTo(0, {540, 1200}, 3);
    finger.Release(0);
    engine.RunFrames(10);
    std::printf("taps: %d\n", taps);
    return taps >= 1 ? 0 : 1;
}
