#include "platform/input/touch_tracker.h"

#include <algorithm>

namespace canopy {

namespace {
// Ten fingers is what phones track; more only costs a reallocation.
constexpr std::size_t kReservedContacts = 10;
}  // namespace

TouchTracker::TouchTracker() {
    contacts_.reserve(kReservedContacts);
}

TouchTracker::Contact* TouchTracker::Find(int fingerId) {
    for (Contact& c : contacts_) {
        if (c.fingerId == fingerId) {
            return &c;
        }
    }
    return nullptr;
}

const TouchTracker::Contact* TouchTracker::Find(int fingerId) const {
    for (const Contact& c : contacts_) {
        if (c.fingerId == fingerId) {
            return &c;
        }
    }
    return nullptr;
}

void TouchTracker::Down(int fingerId, Vector2 position) {
    if (Contact* c = Find(fingerId)) {
        // Still down (or lifted but not reported yet): a repeated down is a move, and a finger that
        // comes back before its release was reported simply stays down.
        if (!c->canceled) {
            c->position = position;
            c->released = false;
        }
        return;
    }
    Contact c;
    c.fingerId = fingerId;
    c.position = position;
    c.reported = position;
    contacts_.push_back(c);
}

void TouchTracker::Move(int fingerId, Vector2 position) {
    if (Contact* c = Find(fingerId); c && !c->released && !c->canceled) {
        c->position = position;
    }
}

void TouchTracker::Up(int fingerId, Vector2 position) {
    if (Contact* c = Find(fingerId); c && !c->released && !c->canceled) {
        c->position = position;
        c->released = true;
    }
}

void TouchTracker::Cancel(int fingerId) {
    if (Contact* c = Find(fingerId)) {
        c->canceled = true;
    }
}

void TouchTracker::CancelAll() {
    for (Contact& c : contacts_) {
        c.canceled = true;
    }
}

int TouchTracker::FreeFingerId() const {
    int id = 0;
    while (Find(id)) {
        ++id;
    }
    return id;
}

bool TouchTracker::IsDown(int fingerId) const {
    const Contact* c = Find(fingerId);
    return c && !c->released && !c->canceled;
}

void TouchTracker::BuildTouches(std::vector<Touch>& out) {
    out.clear();
    for (Contact& c : contacts_) {
        Touch t;
        t.fingerId = c.fingerId;
        if (!c.beganReported) {
            // Reported as Began even when it was lifted or canceled before this frame: the end
            // follows in the next frame, as a phone reports a quick tap.
            c.beganReported = true;
            t.phase = TouchPhase::Began;
            t.position = c.position;
            c.reported = c.position;
        } else if (c.canceled) {
            t.phase = TouchPhase::Canceled;
            t.position = c.reported;
            c.finished = true;
        } else {
            t.position = c.position;
            t.deltaPosition = c.position - c.reported;
            if (c.released) {
                t.phase = TouchPhase::Ended;
                c.finished = true;
            } else {
                t.phase = t.deltaPosition == Vector2::zero() ? TouchPhase::Stationary : TouchPhase::Moved;
            }
            c.reported = c.position;
        }
        out.push_back(t);
    }
    std::erase_if(contacts_, [](const Contact& c) { return c.finished; });
}

}  // namespace canopy
