#pragma once

#include <cstdint>
#include <vector>

#include "platform/content/lazy_ref.h"
#include "platform/content/serializable.h"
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
    /// Editor-set: the hub level (every negative number), the levels in play order, and where play continues
    /// after the last one. Each level's file is read when its level is first asked for.
    ///@{
    canopy::LazyRef<Levels::LevelData> m_hubData;
    std::vector<canopy::LazyRef<Levels::LevelData>> m_levelsData;
    std::int32_t m_resetIndex = 0;
    ///@}

    /// The hub for a negative number, otherwise the level of that number as LevelSequenceByLoop gives it.
    [[nodiscard]] Levels::LevelData* GetLevel(std::int32_t _index) override;
    /// The number of levels in the list, the hub not counted.
    [[nodiscard]] int NbLevels() const { return static_cast<int>(m_levelsData.size()); }

protected:
    /// The last place in the list.
    [[nodiscard]] int MaxIndex() const { return NbLevels() - 1; }

private:
    CANOPY_SERIALIZABLE(LevelSequenceByLoopAndHub);
};

}  // namespace QuorvelTools::LevelManager::LevelSequences
