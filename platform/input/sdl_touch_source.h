#pragma once
// SdlTouchSource: the app's touches, from SDL's events. A push source: the window loop hands it
// each event as it is polled, and it reports to the tracker at once (touch_source.h).
//
// - Finger events (normalised 0..1, y from the top) become contacts in screen pixels from the
//   bottom-left; each SDL finger gets the tracker's lowest free id for as long as it is down.
// - With no touch device, the left mouse button is one more finger: press, drag, release.
// - SDL's synthetic events (mouse events made from touches, touches made from the mouse) are
//   dropped, so that no press counts twice; the window also turns them off by hint.
// - Focus loss cancels every contact, as a phone does when a call comes in.

#include <array>
#include <cstdint>

#include "platform/input/touch_source.h"

union SDL_Event;

namespace canopy {

class SdlTouchSource final : public TouchSource {
public:
    static constexpr int kMaxFingers = 10;

    // Window points to drawable pixels (high-DPI screens have more pixels than points).
    void SetPixelScale(float x, float y) {
        scaleX_ = x;
        scaleY_ = y;
    }
    // Reports one event to the tracker; events that are not input are ignored. `touchDevices` is
    // how many touch devices SDL knows (the mouse stands in for a finger only when it is 0).
    void HandleEvent(const SDL_Event& event, TouchTracker& tracker, int touchDevices);
    void Poll(TouchTracker&) override {}

    [[nodiscard]] bool mouseDown() const { return mouseFinger_ >= 0; }

private:
    struct Mapping {
        std::int64_t sdlFinger = 0;
        int fingerId = -1;  // -1: slot free
    };
    Mapping* FindFinger(std::int64_t sdlFinger);

    std::array<Mapping, kMaxFingers> fingers_{};
    int mouseFinger_ = -1;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
};

}  // namespace canopy
