#pragma once
// LoseTrigger: reports a lost run. Content binds Lose to an argument-less event, usually the
// onTrigger of a trigger volume under a gap.

#include "platform/content/serializable.h"
#include "platform/core/behaviour.h"

class LoseTrigger : public canopy::Behaviour {
public:
    CANOPY_SERIALIZABLE(LoseTrigger);

    void Lose();
};
