#pragma once

#include <cstdint>
#include <vector>

#include "platform/content/serializable.h"
#include "platform/core/ref.h"
#include "quorvel_tools/level_manager/level_sequences/level_sequence.h"

namespace QuorvelTools::LevelManager::LevelSequences {

/// A LevelSequenceByLoop with a hub level that answers every negative
/// number.
///
/// @code
///   {"type": "LevelSequenceByLoopAndHub", "fields": {"m_hubData": {"path": "levels/hub.json"},
///                                                    "m_levelsData": [...], "m_resetIndex": 0}}
/// @endcode
class LevelSequenceByLoopAndHub : public canopy::DataAssetOf<LevelSequenceByLoopAndHub, LevelSequence> {
public:
    canopy::Ref<Levels::LevelData> m_hubData;
    std::vector<canopy::Ref<Levels::LevelData>> m_levelsData;
    std::int32_t m_resetIndex = 0;

    [[nodiscard]] Levels::LevelData* GetLevel(std::int32_t _index) override;
    [[nodiscard]] int NbLevels() const { return static_cast<int>(m_levelsData.size()); }

protected:
    [[nodiscard]] int MaxIndex() const { return NbLevels() - 1; }

private:
    CANOPY_SERIALIZABLE(LevelSequenceByLoopAndHub);
};

}  // namespace QuorvelTools::LevelManager::LevelSequences
