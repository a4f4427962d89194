/*
 * Registers the level's id as its serialised field and stores the built level, which stays out of
 * the content data.
 */
#include "quorvel_tools/level_manager/levels/level_data.h"

#include "platform/content/type_registry.h"
#include "quorvel_tools/level_manager/levels/level.h"

namespace QuorvelTools::LevelManager::Levels {

CANOPY_REGISTER_TYPE(LevelData, "LevelData") {
    type.Field("m_id", &LevelData::m_id);
}

void LevelData::SetLevel(Levels::Level* level) {
    level_ = level;
}

}  // namespace QuorvelTools::LevelManager::Levels
