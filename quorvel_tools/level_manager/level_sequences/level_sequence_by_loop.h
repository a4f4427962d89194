#pragma once

#include <cstdint>
#include <vector>

#include "platform/content/lazy_ref.h"
#include "platform/content/serializable.h"
#include "quorvel_tools/level_manager/level_sequences/level_sequence.h"

namespace QuorvelTools::LevelManager::LevelSequences {

/// The levels in play order, once through, then from m_resetIndex to the end
/// forever. With 10 levels and m_resetIndex 3, numbers 0..9 give positions 0..9, 10 gives 3, 16
/// gives 9, 17 gives 3 again.
///
/// @code
///   {"type": "LevelSequenceByLoop", "fields": {"m_levelsData": [{"path": "levels/a.json"}, ...],
///                                              "m_resetIndex": 3}}
/// @endcode
class LevelSequenceByLoop : public canopy::DataAssetOf<LevelSequenceByLoop, LevelSequence> {
public:
    /// Editor-set: the levels in play order, each file read when its level is first asked for.
    std::vector<canopy::LazyRef<Levels::LevelData>> m_levelsData;
    /// Where play continues after the last level: 0 to NbLevels() - 1.
    std::int32_t m_resetIndex = 0;

    /// The level of number `_index`: its place in the list, looping from m_resetIndex after the last;
    /// nullptr (the reason logged) when that level's file cannot be read.
    [[nodiscard]] Levels::LevelData* GetLevel(std::int32_t _index) override;
    /// The number of levels in the list.
    [[nodiscard]] int NbLevels() const { return static_cast<int>(m_levelsData.size()); }

protected:
    /// The last place in the list.
    [[nodiscard]] int MaxIndex() const { return NbLevels() - 1; }

private:
    CANOPY_SERIALIZABLE(LevelSequenceByLoop);
};

}  // namespace QuorvelTools::LevelManager::LevelSequences
