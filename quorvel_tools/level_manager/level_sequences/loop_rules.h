#pragma once
// The rules shared by the two looping lists (LevelSequenceByLoop, LevelSequenceByLoopAndHub): where
// a level number lands in the list, and what a valid list is.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/content/lazy_ref.h"
#include "platform/content/type_registry_fwd.h"

namespace QuorvelTools::LevelManager::Levels {
class LevelData;
}  // namespace QuorvelTools::LevelManager::Levels

namespace QuorvelTools::LevelManager::LevelSequences {

/// Numbers below n take their own position; from n on, play repeats positions resetIndex..n-1.
/// Throws std::out_of_range for a negative number, an empty list or a reset position outside it.
[[nodiscard]] std::size_t LoopPosition(std::int32_t index, std::size_t count, std::int32_t resetIndex,
                                       std::string_view sequence);

/// Content checks: a non-empty list without empty entries, and a reset position inside it.
void ValidateLoopList(const std::vector<canopy::LazyRef<Levels::LevelData>>& levels, std::int32_t resetIndex,
                      canopy::ReadContext& ctx);
/// Content check of one list of level references: no empty entry.
void ValidateLevelList(const std::vector<canopy::LazyRef<Levels::LevelData>>& levels,
                       canopy::ReadContext& ctx);

}  // namespace QuorvelTools::LevelManager::LevelSequences
