/*
 * Registers EventTrigger with the type registry under its name and binds its three pointer events
 * as fields.
 */
#include "platform/ui/event_trigger.h"

#include "platform/content/type_registry.h"

namespace canopy {

CANOPY_REGISTER_TYPE(EventTrigger, "EventTrigger") {
    type.Field("pointerDown", &EventTrigger::pointerDown);
    type.Field("pointerUp", &EventTrigger::pointerUp);
    type.Field("pointerClick", &EventTrigger::pointerClick);
}

}  // namespace canopy
