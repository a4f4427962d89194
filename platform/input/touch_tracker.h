#pragma once
// TouchTracker: turns contact reports (down, move, up, cancel) into the per-frame touch list.
//
// Every touch source feeds one tracker, so phases and movements are worked out in one place and
// look the same whatever the device: the SDL source reports finger events and mouse drags as they
// arrive, the scripted source reports the fingers of each scripted frame. Reports are given in
// screen pixels with the origin at the BOTTOM-LEFT corner; a source whose device counts from the
// top (SDL does) flips y itself: y = Screen::height() - deviceY.
//
// A contact that goes down and up between two frames still shows Began in one frame and Ended in
// the next, as a phone reports a quick tap. Storage is reserved up front: a steady frame makes no
// heap allocation.

#include <vector>

#include "platform/input/touch.h"

namespace canopy {

class TouchTracker {
public:
    TouchTracker();

    // A finger touched the screen. A report for a finger id already down counts as a move.
    void Down(int fingerId, Vector2 position);
    // The finger is now at `position`. Ignored for a finger that is not down.
    void Move(int fingerId, Vector2 position);
    // The finger was lifted at `position`. Ignored for a finger that is not down.
    void Up(int fingerId, Vector2 position);
    // The system took the touch away: it ends with the Canceled phase at its last position.
    void Cancel(int fingerId);
    void CancelAll();

    // The lowest finger id that no contact uses, for sources whose devices have ids of their own
    // (SDL finger ids, the mouse): phones hand out small ids the same way.
    [[nodiscard]] int FreeFingerId() const;
    [[nodiscard]] bool IsDown(int fingerId) const;
    // Contacts held, including those whose last entry is still to be reported.
    [[nodiscard]] int contactCount() const { return static_cast<int>(contacts_.size()); }

    // Writes this frame's touch list into `out` (in the order the fingers went down) and forgets
    // the contacts that ended or were canceled.
    void BuildTouches(std::vector<Touch>& out);
    // Drops every contact without reporting it (a new run).
    void Clear() { contacts_.clear(); }

private:
    struct Contact {
        int fingerId = 0;
        Vector2 position;  // latest report
        Vector2 reported;  // position in the last touch list
        bool beganReported = false;
        bool released = false;
        bool canceled = false;
        bool finished = false;  // its last entry is in this frame's list
    };
    Contact* Find(int fingerId);
    [[nodiscard]] const Contact* Find(int fingerId) const;

    std::vector<Contact> contacts_;
};

}  // namespace canopy
