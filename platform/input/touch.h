#pragma once
// One entry of the platform's touch list, as a phone reports it for one frame.

#include "platform/math/vector2.h"

namespace canopy {

enum class TouchPhase {
    Began,       // the finger went down in this frame
    Moved,       // the finger is down and moved since the last frame
    Stationary,  // the finger is down and did not move since the last frame
    Ended,       // the finger was lifted; last entry for this contact
    Canceled,    // the system took the touch away (focus lost, too many fingers); last entry
};

struct Touch {
    // Small, reused id: the lowest one free when the finger went down (0 for the first finger).
    int fingerId = 0;
    // Screen pixels, origin at the bottom-left corner, x right, y up.
    Vector2 position;
    // Movement since the previous frame's entry; (0, 0) in the Began frame.
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace canopy
