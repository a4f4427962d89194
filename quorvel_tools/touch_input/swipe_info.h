#pragma once

#include "platform/math/vector2.h"

namespace QuorvelTools::TouchInput {

/// The swipe in progress, from a press to its release. The touch manager keeps one and
/// reuses it for every swipe.
struct SwipeInfo {
    /// The quarter the swipe's angle falls in.
    enum class Direction { UP = 0, RIGHT = 1, DOWN = 2, LEFT = 3 };

    int id = 0;             ///< finger id of the press that started it
    canopy::Vector2 start;  ///< position at the press
    canopy::Vector2 end;    ///< position at the release
    float angle = 0.0f;     ///< degrees clockwise from straight up, 0 to 360
    float length = 0.0f;    ///< pixels from start to end
    /// The quarter of angle (see DirectionOf).
    Direction direction = Direction::UP;
    bool started = false;    ///< a swipe is running
    bool ended = false;      ///< the last swipe was ended by a release
    bool cancelled = false;  ///< the last swipe ran out of time

    /// A new swipe; end, angle, length and direction keep the last swipe's values until End.
    void Start(int id, canopy::Vector2 pos);
    /// Ends the swipe at `pos` and measures it. A cancelled swipe stays cancelled.
    void End(canopy::Vector2 pos);
    /// Marks the swipe as run out of time: not started, not ended, cancelled, with start and end at zero.
    void Cancel();

    /// Direction of end - start, clockwise from straight up: 0 up, 90 right, 180 down, 270 left.
    [[nodiscard]] float Angle() const;
    /// The distance from start to end, in pixels.
    [[nodiscard]] float Length() const;
    /// UP from 315 (included) round to 45 (excluded), then RIGHT, DOWN, LEFT by quarters.
    [[nodiscard]] static Direction DirectionOf(float angle);
};

}  // namespace QuorvelTools::TouchInput
