/*
 * Registers AnimationEvent with its event field and makes Event callable by name.
 */
#include "game/animation_event.h"

#include "platform/content/type_registry.h"

CANOPY_REGISTER_TYPE(AnimationEvent, "AnimationEvent") {
    type.Field("onAnimationEvent", &AnimationEvent::onAnimationEvent);
}
CANOPY_REGISTER_METHOD(AnimationEvent, "Event", &AnimationEvent::Event);
