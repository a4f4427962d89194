#pragma once
// TouchSource: where the touches of a frame come from.
//
// The input module owns one source and one TouchTracker. Once a frame, in the input step (before
// Start and Update), it calls Poll, then rebuilds the touch list from the tracker. A source reports
// contacts to the tracker in screen pixels with the origin at the bottom-left corner:
// - a push source (the app's SDL source) calls the tracker as device events arrive, through
//   Input::tracker(), and may leave Poll empty. SDL counts y from the top, so it reports
//   y = Screen::height() - sdlY (finger events come normalised: scale by the screen size first).
//   SDL finger ids are large and arbitrary: the source gives each new finger
//   TouchTracker::FreeFingerId() and keeps the mapping until the finger is up. A mouse drag is one
//   more finger: button down is Down, motion while held is Move, button up is Up; focus loss is
//   CancelAll;
// - a pull source (ScriptedTouchSource) reports the fingers of the new frame inside Poll.

namespace canopy {

class TouchTracker;

class TouchSource {
public:
    virtual ~TouchSource() = default;
    // Reports what changed since the last call. Called once a frame.
    virtual void Poll(TouchTracker& tracker) = 0;
};

}  // namespace canopy
