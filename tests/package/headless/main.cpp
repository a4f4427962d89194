// A headless user of the engine and the tool library: a touch manager fed one scripted tap, and
// the tap seen, with no window system on the machine.
#include <cstdio>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/input/scripted_touch_source.h"
#include "quorvel_tools/touch_input/touch_manager.h"
#include "quorvel_tools/touch_input/touch_manager_settings.h"

int main() {
    canopy::Engine engine({.persistentDataPath = "headless-data"});
    auto& script = canopy::Input::UseTouchSource<canopy::ScriptedTouchSource>();
    QuorvelTools::TouchInput::TouchManagerSettings settings;
    QuorvelTools::TouchInput::TouchManager touches(settings);
    int taps = 0;
    touches.OnTap.Add([&taps](const QuorvelTools::TouchInput::FingerTouch&) { ++taps; });
    script.Press(0, {100, 100});
    script.Release(0);
    int frames = 0;
    for (; frames < 4; ++frames) {
        engine.Frame(1.0 / 60.0);
        touches.UpdateTouch();
    }
    std::printf("headless consumer: %d frames, %d tap\n", frames, taps);
    return taps == 1 ? 0 : 1;
}
