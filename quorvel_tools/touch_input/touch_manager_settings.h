#pragma once

#include <cstdint>

#include "platform/content/serializable.h"
#include "platform/core/data_asset.h"
#include "platform/math/rect.h"

namespace QuorvelTools::TouchInput {

/// The tuning of the touch manager, a data asset edited as content. The
/// values below are those of a freshly created asset.
///
/// Content names it "TouchManagerSettings", with its fields by their names below.
class TouchManagerSettings : public canopy::DataAssetOf<TouchManagerSettings> {
public:
    CANOPY_SERIALIZABLE(TouchManagerSettings);

    bool useRectZone = true;        ///< restrict presses to a zone of the screen
    bool touchZoneInverse = false;  ///< accept presses outside the zone instead of inside
    /// The zone, as fractions of the screen width and height (x, y from the bottom-left).
    canopy::Rect touchRectArea{0.0f, 0.0f, 1.0f, 1.0f};
    /// Touches read per frame; also the number of finger slots (finger ids 0 .. n-1).
    std::int32_t MaxSimultaneousTouch = 1;
    bool overrideDoubleTouchMode = true;  ///< keep processing single fingers while two or more are down
    bool useTwoFingerTouch = false;       ///< compute pinch and turn while two touches are down
    bool useMoveType = false;             ///< report the first quick move of each touch as a direction
    float moveTypeSensitivity = 0.5f;     ///< 0 to 1: higher reacts to slower moves
    bool useDragRestriction = false;      ///< split the up event into up without and after drag
    float dragTreshold = 0.1f;            ///< drag distance, as a fraction of screen width (x) and height (y)
    float TapTreshold = 0.1f;             ///< longest hold, seconds, that still counts as a tap
    float swipeMaxDuration = 1.0f;        ///< longest time, seconds, a swipe may take
    float swipeMinLength = 500.0f;        ///< shortest swipe reported, pixels
};

}  // namespace QuorvelTools::TouchInput
