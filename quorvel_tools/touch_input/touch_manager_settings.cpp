/*
 * Registers the touch settings with the content type registry, pairing the name of each field in
 * content with the member that holds it. The chain covers all the data members the header
 * declares.
 */
#include "quorvel_tools/touch_input/touch_manager_settings.h"

#include "platform/content/type_registry.h"

namespace QuorvelTools::TouchInput {

CANOPY_REGISTER_TYPE(TouchManagerSettings, "TouchManagerSettings") {
    // These strings are what content files use as keys, odd spellings such as dragTreshold
    // included, so changing one breaks the match with assets already written, even if the member
    // is renamed along with it.
    type.Field("useRectZone", &TouchManagerSettings::useRectZone)
        .Field("touchZoneInverse", &TouchManagerSettings::touchZoneInverse)
        .Field("touchRectArea", &TouchManagerSettings::touchRectArea)
        .Field("MaxSimultaneousTouch", &TouchManagerSettings::MaxSimultaneousTouch)
        .Field("overrideDoubleTouchMode", &TouchManagerSettings::overrideDoubleTouchMode)
        .Field("useTwoFingerTouch", &TouchManagerSettings::useTwoFingerTouch)
        .Field("useMoveType", &TouchManagerSettings::useMoveType)
        .Field("moveTypeSensitivity", &TouchManagerSettings::moveTypeSensitivity)
        .Field("useDragRestriction", &TouchManagerSettings::useDragRestriction)
        .Field("dragTreshold", &TouchManagerSettings::dragTreshold)
        .Field("TapTreshold", &TouchManagerSettings::TapTreshold)
        .Field("swipeMaxDuration", &TouchManagerSettings::swipeMaxDuration)
        .Field("swipeMinLength", &TouchManagerSettings::swipeMinLength);
}

}  // namespace QuorvelTools::TouchInput
