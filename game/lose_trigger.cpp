#include "game/lose_trigger.h"

#include "platform/animation/component_operations.h"

void LoseTrigger::Lose() {
    // Reports to the game flow (GameManager::RunFailed) once it exists.
}

CANOPY_REGISTER_TYPE(LoseTrigger, "LoseTrigger") {}
CANOPY_REGISTER_OPERATION(LoseTrigger, "Lose", &LoseTrigger::Lose);
