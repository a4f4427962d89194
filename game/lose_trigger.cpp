/*
 * Passes a lost run to the registered GameManager, which ignores repeats once the attempt has
 * ended, so several volumes may call Lose.
 */
#include "game/lose_trigger.h"

#include "game/game_manager.h"
#include "platform/content/type_registry.h"
#include "platform/core/log.h"

void LoseTrigger::Lose() {
    if (GameManager* manager = GameManager::Instance()) {
        manager->RunFailed();
    } else {
        canopy::Log::Error("LoseTrigger '{}': there is no GameManager to report the lost run to", name());
    }
}

CANOPY_REGISTER_TYPE(LoseTrigger, "LoseTrigger") {}
CANOPY_REGISTER_METHOD(LoseTrigger, "Lose", &LoseTrigger::Lose);
