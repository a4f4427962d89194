/*
 * Compares where two fingers are now with where they were a frame earlier, rebuilt from each
 * touch's own delta, so no history is kept here. The touch manager calls CalculatePinch and then
 * reads the two deltas, where 0 means nothing to report.
 */
#include "quorvel_tools/touch_input/pinch_detector.h"

#include <cmath>

#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "quorvel_tools/touch_input/unsigned_angle.h"

namespace QuorvelTools::TouchInput {

using canopy::Vector2;

float PinchDetector::Angle(Vector2 pos1, Vector2 pos2) {
    const Vector2 w = pos2 - pos1;
    // The unsigned angle stops at 180, so a downward vector is taken from 360: (0, -1) measures 90
    // and becomes 270.
    const float a = detail::UnsignedAngle(w, Vector2::right());
    return w.y < 0.0f ? 360.0f - a : a;
}

void PinchDetector::CalculatePinch() {
    turnAngleDelta = 0.0f;
    turnAngle = 0.0f;
    pinchDistanceDelta = 0.0f;
    pinchDistance = 0.0f;

    if (canopy::Input::touchCount() != 2) {
        return;
    }
    const canopy::Touch& t0 = canopy::Input::GetTouch(0);
    const canopy::Touch& t1 = canopy::Input::GetTouch(1);
    if (t0.phase != canopy::TouchPhase::Moved && t1.phase != canopy::TouchPhase::Moved) {
        return;
    }
    const Vector2 p0 = t0.position;
    const Vector2 p1 = t1.position;
    const Vector2 before0 = p0 - t0.deltaPosition;
    const Vector2 before1 = p1 - t1.deltaPosition;

    pinchDistance = Vector2::Distance(p0, p1);
    pinchDistanceDelta = pinchDistance - Vector2::Distance(before0, before1);
    if (std::fabs(pinchDistanceDelta) > minPinchDistance) {
        pinchDistanceDelta *= pinchRatio;
    } else {
        pinchDistanceDelta = 0.0f;
        pinchDistance = 0.0f;
    }

    turnAngle = Angle(p0, p1);
    // DeltaAngle goes the short way round: from 359 to 1 is +2, not -358.
    turnAngleDelta = canopy::Mathf::DeltaAngle(Angle(before0, before1), turnAngle);
    if (std::fabs(turnAngleDelta) > minTurnAngle) {
        turnAngleDelta *= pinchTurnRatio;
    } else {
        turnAngleDelta = 0.0f;
        turnAngle = 0.0f;
    }
}

}  // namespace QuorvelTools::TouchInput
