#pragma once

#include <cstdint>

#include "platform/core/data_asset.h"

namespace QuorvelTools::LevelManager::Levels {
class LevelData;
}  // namespace QuorvelTools::LevelManager::Levels

namespace QuorvelTools::LevelManager::LevelSequences {

/// Maps a level number (0, 1, 2, ... for as long as the player keeps winning) to the
/// level data asset to build. The answer is the shared asset itself; the level manager copies it.
class LevelSequence : public canopy::DataAsset {
public:
    /// The asset for level number `_index`, or nullptr where the content leaves a slot empty. A
    /// number the sequence cannot map throws std::out_of_range.
    [[nodiscard]] virtual Levels::LevelData* GetLevel(std::int32_t _index) = 0;

protected:
    /// Copying is for the asset system, which duplicates sequences.
    ///@{
    LevelSequence() = default;
    LevelSequence(const LevelSequence&) = default;
    ///@}
    LevelSequence& operator=(const LevelSequence&) = delete;
};

}  // namespace QuorvelTools::LevelManager::LevelSequences
