/*
 * Turns SDL finger, mouse and window events into Down, Move, Up and Cancel calls on the touch
 * tracker. A small table ties each SDL finger to a tracker id from its press to its lift, and the
 * mouse keeps an id of its own. Motion or lift events with no matching press are ignored.
 */
#include "platform/input/sdl_touch_source.h"

#include <SDL.h>

#include "platform/input/screen.h"
#include "platform/input/touch_tracker.h"

namespace canopy {

SdlTouchSource::Mapping* SdlTouchSource::FindFinger(std::int64_t sdlFinger) {
    for (Mapping& m : fingers_) {
        // A freed slot keeps its old sdlFinger value, so the fingerId test is needed to avoid
        // matching a contact that has ended.
        if (m.fingerId >= 0 && m.sdlFinger == sdlFinger) {
            return &m;
        }
    }
    return nullptr;
}

void SdlTouchSource::HandleEvent(const SDL_Event& e, TouchTracker& tracker, int touchDevices) {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    switch (e.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) {
                return;  // a touch SDL made up from the mouse
            }
            // Finger coordinates are fractions of the screen with y downward: on a screen 1920
            // high, y 0.25 becomes 1920 - 480 = 1440.
            const Vector2 at{e.tfinger.x * w, h - e.tfinger.y * h};
            Mapping* m = FindFinger(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) {
                if (!m) {
                    for (Mapping& slot : fingers_) {
                        if (slot.fingerId < 0) {
                            m = &slot;
                            m->sdlFinger = e.tfinger.fingerId;
                            // The id is claimed by the Down call just below, before another event
                            // can ask for a free one.
                            m->fingerId = tracker.FreeFingerId();
                            break;
                        }
                    }
                }
                if (m) {  // more fingers than a phone tracks are ignored
                    tracker.Down(m->fingerId, at);
                }
            } else if (m && e.type == SDL_FINGERMOTION) {
                tracker.Move(m->fingerId, at);
            } else if (m) {
                tracker.Up(m->fingerId, at);
                m->fingerId = -1;
            }
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION: {
            const bool synthetic = e.type == SDL_MOUSEMOTION ? e.motion.which == SDL_TOUCH_MOUSEID
                                                             : e.button.which == SDL_TOUCH_MOUSEID;
            if (synthetic) {
                return;  // a mouse event SDL made up from a touch
            }
            const int x = e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x;
            const int y = e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y;
            // Mouse coordinates come in window points, so they are scaled to pixels before y is
            // flipped against the pixel height.
            const Vector2 at{static_cast<float>(x) * scaleX_, h - static_cast<float>(y) * scaleY_};
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                // The device count is tested at the press alone, so a drag under way can still
                // move and end if a touch device appears meanwhile.
                if (e.button.button == SDL_BUTTON_LEFT && touchDevices == 0 && mouseFinger_ < 0) {
                    mouseFinger_ = tracker.FreeFingerId();
                    tracker.Down(mouseFinger_, at);
                }
            } else if (e.type == SDL_MOUSEMOTION) {
                if (mouseFinger_ >= 0) {
                    tracker.Move(mouseFinger_, at);
                }
            } else if (e.button.button == SDL_BUTTON_LEFT && mouseFinger_ >= 0) {
                tracker.Up(mouseFinger_, at);
                mouseFinger_ = -1;
            }
            return;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                tracker.CancelAll();
                // The mappings go along with the contacts. A finger still on the glass then has no
                // slot, and its later motion and lift are ignored until it is pressed anew.
                for (Mapping& m : fingers_) {
                    m.fingerId = -1;
                }
                mouseFinger_ = -1;
            }
            return;
        default:
            return;
    }
}

}  // namespace canopy
