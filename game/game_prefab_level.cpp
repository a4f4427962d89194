#include "game/game_prefab_level.h"

CANOPY_REGISTER_TYPE(GamePrefabLevel, "GamePrefabLevel") {}
