#include "game/lose_trigger.h"

#include "platform/animation/component_operations.h"

void LoseTrigger::Lose() {
    // Phase-2 hook: the game flow's RunFailed.
}

CANOPY_REGISTER_TYPE(LoseTrigger, "LoseTrigger") {}
CANOPY_REGISTER_OPERATION(LoseTrigger, "Lose", &LoseTrigger::Lose);
