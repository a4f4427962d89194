/*
 * Registers the level class by name for content, with no fields of its own.
 */
#include "game/game_prefab_level.h"

#include "platform/content/type_registry.h"

CANOPY_REGISTER_TYPE(GamePrefabLevel, "GamePrefabLevel") {}
