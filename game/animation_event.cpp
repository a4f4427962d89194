#include "game/animation_event.h"

#include "platform/animation/component_operations.h"

CANOPY_REGISTER_TYPE(AnimationEvent, "AnimationEvent") {
    type.Field("onAnimationEvent", &AnimationEvent::onAnimationEvent);
}
CANOPY_REGISTER_OPERATION(AnimationEvent, "Event", &AnimationEvent::Event);
