/*
 * Registers a looping level list with the content system, has its data checked on reading, and
 * answers a level number by turning it into a list position and resolving the lazy reference
 * there.
 */
#include "quorvel_tools/level_manager/level_sequences/level_sequence_by_loop.h"

#include "platform/content/type_registry.h"
#include "quorvel_tools/level_manager/level_sequences/loop_rules.h"
#include "quorvel_tools/level_manager/levels/level_data.h"

namespace QuorvelTools::LevelManager::LevelSequences {

CANOPY_REGISTER_TYPE(LevelSequenceByLoop, "LevelSequenceByLoop") {
    type.Field("m_levelsData", &LevelSequenceByLoop::m_levelsData)
        .Field("m_resetIndex", &LevelSequenceByLoop::m_resetIndex)
        .Validate([](const LevelSequenceByLoop& s, canopy::ReadContext& ctx) {
            ValidateLoopList(s.m_levelsData, s.m_resetIndex, ctx);
        });
}

Levels::LevelData* LevelSequenceByLoop::GetLevel(std::int32_t _index) {
    // LoopPosition throws for an empty list or a negative number before the subscript is
    // evaluated, so the position is in range.
    return m_levelsData[LoopPosition(_index, m_levelsData.size(), m_resetIndex, "LevelSequenceByLoop")].Get();
}

}  // namespace QuorvelTools::LevelManager::LevelSequences
