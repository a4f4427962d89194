#pragma once
// HopperBot: plays Tap Hopper through the touch screen, as a player would: a tap on each screen
// that asks for one, then on the pond a tap for a pad straight ahead and a quick swipe toward a
// pad in the next lane. The wrong bot swipes away from the pads and falls in.

#include "hopper_game.h"
#include "platform/input/scripted_touch_source.h"

namespace TapHopper {

class HopperBot {
public:
    HopperBot(canopy::ScriptedTouchSource& touches, const HopperGame& game, bool wrong)
        : touches_(touches), game_(game), wrong_(wrong) {}

    // Queues the next gesture once the last one is played and the game waits for one.
    void Step();

private:
    void Tap();
    void Swipe(float dx);

    canopy::ScriptedTouchSource& touches_;
    const HopperGame& game_;
    bool wrong_;
    int lastRow_ = -1;
};

}  // namespace TapHopper
