#pragma once
// EventTrigger: editor-bound reactions to a pointer. Down when a pointer goes down on this object's
// graphics (or those of its children that have no trigger of their own), up when that pointer is
// lifted, click when it is lifted over the same trigger.

#include "platform/content/persistent_event.h"
#include "platform/content/serializable.h"
#include "platform/core/behaviour.h"

namespace canopy {

class EventTrigger : public Behaviour {
public:
    PersistentEvent pointerDown;
    PersistentEvent pointerUp;
    PersistentEvent pointerClick;

private:
    CANOPY_SERIALIZABLE(EventTrigger);
};

}  // namespace canopy
