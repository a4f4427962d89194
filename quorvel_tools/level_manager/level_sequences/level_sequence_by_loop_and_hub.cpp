/*
 * Registers a looping level list that has a separate hub entry, and answers a number either from
 * the hub or, through the shared loop rules, from the list.
 */
#include "quorvel_tools/level_manager/level_sequences/level_sequence_by_loop_and_hub.h"

#include "platform/content/type_registry.h"
#include "quorvel_tools/level_manager/level_sequences/loop_rules.h"
#include "quorvel_tools/level_manager/levels/level_data.h"

namespace QuorvelTools::LevelManager::LevelSequences {

CANOPY_REGISTER_TYPE(LevelSequenceByLoopAndHub, "LevelSequenceByLoopAndHub") {
    type.Field("m_hubData", &LevelSequenceByLoopAndHub::m_hubData)
        .Field("m_levelsData", &LevelSequenceByLoopAndHub::m_levelsData)
        .Field("m_resetIndex", &LevelSequenceByLoopAndHub::m_resetIndex)
        .Validate([](const LevelSequenceByLoopAndHub& s, canopy::ReadContext& ctx) {
            // Covers the list and the reset position only; m_hubData is not checked here.
            ValidateLoopList(s.m_levelsData, s.m_resetIndex, ctx);
        });
}

Levels::LevelData* LevelSequenceByLoopAndHub::GetLevel(std::int32_t _index) {
    // Must come before LoopPosition, which throws for negative numbers: -1 and -7 both give the
    // hub, 0 the first listed level.
    if (_index < 0) {
        return m_hubData.Get();
    }
    return m_levelsData[LoopPosition(_index, m_levelsData.size(), m_resetIndex, "LevelSequenceByLoopAndHub")]
        .Get();
}

}  // namespace QuorvelTools::LevelManager::LevelSequences
