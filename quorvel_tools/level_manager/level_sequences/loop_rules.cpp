/*
 * Holds the arithmetic that places an ever-growing level number in a finite list, and the content
 * checks that refuse unusable lists. The checks report through the read context while LoopPosition
 * throws, so it guards its own inputs even for lists that never went through validation.
 */
#include "quorvel_tools/level_manager/level_sequences/loop_rules.h"

#include <stdexcept>
#include <string>

#include "platform/content/type_registry.h"
#include "quorvel_tools/level_manager/levels/level_data.h"

namespace QuorvelTools::LevelManager::LevelSequences {

std::size_t LoopPosition(std::int32_t index, std::size_t count, std::int32_t resetIndex,
                         std::string_view sequence) {
    const std::string who = "[LevelManager] " + std::string(sequence) + ": ";
    if (index < 0) {
        throw std::out_of_range(who + "level number " + std::to_string(index) + " is negative");
    }
    if (count == 0) {
        throw std::out_of_range(who + "m_levelsData is empty");
    }
    // Signed 64 bits, so that the comparisons with index and resetIndex stay signed.
    const auto n = static_cast<std::int64_t>(count);
    if (index < n) {
        return static_cast<std::size_t>(index);
    }
    // Checked before dividing: a reset position at n would divide by zero.
    if (resetIndex < 0 || resetIndex >= n) {
        throw std::out_of_range(who + "m_resetIndex " + std::to_string(resetIndex) + " is outside 0.." +
                                std::to_string(n - 1));
    }
    // With 5 levels and resetIndex 2 the repeating part is 3 long: 5 gives 2 + 0 % 3 = 2, 7 gives
    // 4, and 8 gives 2 + 3 % 3 = 2 again.
    return static_cast<std::size_t>(resetIndex + (index - n) % (n - resetIndex));
}

void ValidateLevelList(const std::vector<canopy::LazyRef<Levels::LevelData>>& levels,
                       canopy::ReadContext& ctx) {
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (!levels[i].IsSet()) {
            canopy::ReadScope at(ctx, i);
            ctx.Fail("expected a level data reference {\"path\": ...}, not null");
        }
    }
}

void ValidateLoopList(const std::vector<canopy::LazyRef<Levels::LevelData>>& levels, std::int32_t resetIndex,
                      canopy::ReadContext& ctx) {
    {
        // The braces end this scope before m_resetIndex is checked, so the two fields' scopes do
        // not nest.
        canopy::ReadScope at(ctx, "m_levelsData");
        if (levels.empty()) {
            ctx.Fail("expected at least one level");
        }
        ValidateLevelList(levels, ctx);
    }
    if (resetIndex < 0 || static_cast<std::size_t>(resetIndex) >= levels.size()) {
        canopy::ReadScope at(ctx, "m_resetIndex");
        ctx.Fail("expected a position in m_levelsData, 0 to " + std::to_string(levels.size() - 1));
    }
}

}  // namespace QuorvelTools::LevelManager::LevelSequences
