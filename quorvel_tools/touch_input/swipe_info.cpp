/*
 * Stores a swipe's two ends and, once the finger lifts, turns them into an angle, a length and a
 * quarter. End measures from the point that Start stored.
 */
#include "quorvel_tools/touch_input/swipe_info.h"

#include "quorvel_tools/touch_input/unsigned_angle.h"

namespace QuorvelTools::TouchInput {

using canopy::Vector2;

void SwipeInfo::Start(int id_, Vector2 pos) {
    id = id_;
    start = pos;
    started = true;
    ended = false;
    cancelled = false;
}

void SwipeInfo::End(Vector2 pos) {
    started = false;
    ended = true;
    end = pos;
    // Angle and Length read end, so it must be set before them.
    angle = Angle();
    length = Length();
    direction = DirectionOf(angle);
}

void SwipeInfo::Cancel() {
    started = false;
    ended = false;
    cancelled = true;
    start = Vector2::zero();
    end = Vector2::zero();
    angle = 0.0f;
}

float SwipeInfo::Angle() const {
    // Normalised first, so a swipe too short to have a direction (under 1e-5 pixels) reads 0: UP.
    const Vector2 v = (end - start).normalized();
    const float a = detail::UnsignedAngle(Vector2::up(), v);
    // The unsigned angle is the same on both sides, so a leftward swipe is mirrored: straight left
    // measures 90 and becomes 270.
    return end.x < start.x ? 360.0f - a : a;
}

float SwipeInfo::Length() const {
    return Vector2::Distance(start, end);
}

SwipeInfo::Direction SwipeInfo::DirectionOf(float a) {
    if (a >= 315.0f || a < 45.0f) {
        return Direction::UP;
    }
    if (a < 135.0f) {
        return Direction::RIGHT;
    }
    if (a < 225.0f) {
        return Direction::DOWN;
    }
    return Direction::LEFT;
}

}  // namespace QuorvelTools::TouchInput
