#pragma once
// AnimationEvent: lets an animation state's event (which calls an operation by name on the
// animator's object) reach whatever content wires to onAnimationEvent, e.g. the character's
// StandingUp at the end of its fall.

#include "platform/content/persistent_event.h"
#include "platform/content/serializable.h"
#include "platform/core/behaviour.h"

class AnimationEvent : public canopy::Behaviour {
public:
    CANOPY_SERIALIZABLE(AnimationEvent);

    canopy::PersistentEvent onAnimationEvent;  // editor

    void Event() { onAnimationEvent.Invoke(); }
};
