/*
 * Plays through scripted touches alone: a Step waits, taps when the game asks for it, or queues
 * one hop. It queues nothing while earlier touches are pending, and lastRow_ holds the row already
 * hopped from, so a row gets one gesture.
 */
#include "hopper_bot.h"

#include "platform/input/screen.h"

namespace TapHopper {

namespace {
constexpr int kFinger = 0;
}  // namespace

void HopperBot::Step() {
    if (touches_.pendingFrames() > 0) {
        return;
    }
    if (game_.phase() != HopperGame::Phase::Playing) {
        // Without this, a round that ended on row 0 would leave lastRow_ at 0 and the next round's
        // first hop would never be made.
        lastRow_ = -1;
        if (game_.WaitsForTap()) {
            Tap();
        }
        return;
    }
    if (game_.row() == lastRow_ || game_.row() >= static_cast<int>(game_.lanes().size())) {
        return;  // that hop is still to land
    }
    lastRow_ = game_.row();
    // The list leaves out the start, so the current row is the index of the next pad: from row 0,
    // entry 0 is row 1.
    const int next = game_.lanes()[static_cast<std::size_t>(game_.row())];
    // The wrong bot lands anywhere but on the pad: aside when it is straight ahead, else ahead.
    const int change =
        wrong_ ? (next == game_.lane() ? (game_.lane() < 1 ? 1 : -1) : 0) : next - game_.lane();
    if (change == 0) {
        Tap();
    } else {
        Swipe(change < 0 ? -1.0f : 1.0f);
    }
}

void HopperBot::Tap() {
    const canopy::Vector2 at{canopy::Screen::width() * 0.5f, canopy::Screen::height() * 0.4f};
    touches_.Press(kFinger, at);
    touches_.Release(kFinger);
    touches_.Hold(2);
}

void HopperBot::Swipe(float dx) {
    const canopy::Vector2 from{canopy::Screen::width() * 0.5f, canopy::Screen::height() * 0.4f};
    touches_.Press(kFinger, from);
    touches_.MoveTo(kFinger, {from.x + dx * canopy::Screen::width() * 0.6f, from.y}, 3);
    touches_.Release(kFinger);
    touches_.Hold(2);
}

}  // namespace TapHopper
