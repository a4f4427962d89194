#include "game/lose_trigger.h"


void LoseTrigger::Lose() {
    // Reports to the game flow (GameManager::RunFailed) once it exists.
}

CANOPY_REGISTER_TYPE(LoseTrigger, "LoseTrigger") {}
CANOPY_REGISTER_METHOD(LoseTrigger, "Lose", &LoseTrigger::Lose);
