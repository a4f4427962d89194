#pragma once

#include "platform/math/vector2.h"

namespace QuorvelTools::TouchInput {

/// One finger that is down, as the touch manager keeps it from press to release.
/// Positions are screen pixels, origin at the bottom-left.
struct FingerTouch {
    int id = 0;                 ///< the platform's finger id
    canopy::Vector2 current;    ///< position in this frame
    canopy::Vector2 previous;   ///< position after the previous frame (== current in the press frame)
    canopy::Vector2 start;      ///< position at the press
    float holdDuration = 0.0f;  ///< seconds held: 0 at the press, + frame time in each later frame
    bool isOverUI = false;      ///< whether the UI reports this finger over one of its elements

    /// Movement since the last frame.
    [[nodiscard]] canopy::Vector2 delta() const { return current - previous; }
    /// Movement since the press.
    [[nodiscard]] canopy::Vector2 diff() const { return current - start; }
};

}  // namespace QuorvelTools::TouchInput
