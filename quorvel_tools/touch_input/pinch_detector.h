#pragma once

#include "platform/math/vector2.h"

namespace QuorvelTools::TouchInput {

/// The two-finger measures of the current frame, worked out from the platform's
/// touch list. Only static members: the results live until the next CalculatePinch().
class PinchDetector {
public:
    PinchDetector() = delete;

    static constexpr float pinchTurnRatio = 1.5707964f;  ///< factor applied to a turn delta (pi / 2)
    static constexpr float minTurnAngle = 0.1f;          ///< smallest turn delta kept, degrees
    static constexpr float pinchRatio = 1.0f;            ///< factor applied to a pinch delta
    static constexpr float minPinchDistance = 0.1f;      ///< smallest pinch delta kept, pixels
    /// Declared with the others for gesture tuning; no measure reads them yet.
    ///@{
    static constexpr float panRatio = 1.0f;
    static constexpr float minPanDistance = 0.1f;
    static constexpr float minSwipeDistance = 0.1f;
    ///@}

    /// Change of the fingers' direction since the last frame (degrees, counter-clockwise positive,
    /// times pinchTurnRatio), and that direction now.
    ///@{
    static inline float turnAngleDelta = 0.0f;
    static inline float turnAngle = 0.0f;
    ///@}
    /// Change of the fingers' distance since the last frame (pixels, positive when they spread),
    /// and that distance now.
    ///@{
    static inline float pinchDistanceDelta = 0.0f;
    static inline float pinchDistance = 0.0f;
    ///@}

    /// Rewrites the four results. They are 0 unless exactly two touches are down and one of them
    /// moved; each pair is 0 when its change is at or below its minimum.
    static void CalculatePinch();

private:
    /// Direction of pos2 - pos1, counter-clockwise from the positive x axis, 0 to 360.
    static float Angle(canopy::Vector2 pos1, canopy::Vector2 pos2);
};

}  // namespace QuorvelTools::TouchInput
