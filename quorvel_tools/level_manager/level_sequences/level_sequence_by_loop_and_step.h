#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/content/lazy_ref.h"
#include "platform/content/serializable.h"
#include "platform/core/ref.h"
#include "quorvel_tools/level_manager/level_sequences/level_sequence.h"

namespace QuorvelTools::LevelManager::LevelSequences {

/// Loops of steps, each step a list of levels drawn in a seeded order.
/// A number is answered by the last loop whose m_levelMin is not above it; consecutive numbers
/// cycle through that loop's steps; a step takes its level from an order shuffled with
/// m_seed + number / (its level count), so each round of a step's levels is a fresh order, the
/// same on every run. Numbers below every loop are raised by whole rounds of the first loop.
///
/// @code
///   {"type": "LevelSequenceByLoopAndStep", "fields": {"m_seed": 7, "m_defaultlevel": {"path": ...},
///    "m_loops": [{"m_levelMin": 0, "m_steps": [{"m_levels": [{"path": "levels/a.json"}, ...]}, ...]},
///                {"m_levelMin": 20, "m_steps": [...]}]}}
/// @endcode
///
/// Answers are cached per number for the life of this object, so a cached answer costs one map
/// lookup and allocates nothing (a level whose file could not be read is not kept). A copy starts
/// with an empty cache.
class LevelSequenceByLoopAndStep : public canopy::DataAssetOf<LevelSequenceByLoopAndStep, LevelSequence> {
public:
    /// One step of a loop: the levels it takes its level from, in a seeded order per round.
    struct Step {
        /// Editor-set: the step's levels, each file read when its level is first asked for.
        std::vector<canopy::LazyRef<Levels::LevelData>> m_levels;

        /// The level at _index rem count in this step's order for round _index / count.
        [[nodiscard]] Levels::LevelData* GetLevel(std::int32_t _index, std::int32_t _seed) const;
        CANOPY_RECORD(Step);
    };

    /// A run of steps that answers the numbers from m_levelMin up to the next loop's.
    struct Loop {
        /// The first level number the loop covers.
        std::int32_t m_levelMin = 0;
        /// Editor-set: the steps, taken in turn by consecutive numbers.
        std::vector<Step> m_steps;

        /// The first number the loop covers, and its number of steps.
        ///@{
        [[nodiscard]] std::int32_t LevelMin() const { return m_levelMin; }
        [[nodiscard]] int NumberOfStep() const { return static_cast<int>(m_steps.size()); }
        ///@}
        /// The level of number `_index` (not below m_levelMin): its step in turn, then that step's level.
        /// Throws std::out_of_range for a loop without steps.
        [[nodiscard]] Levels::LevelData* GetLevel(std::int32_t _index, std::int32_t _seed) const;
        CANOPY_RECORD(Loop);
    };

    /// The answer when no loop is defined.
    canopy::LazyRef<Levels::LevelData> m_defaultlevel;
    /// Editor-set: the seed of the shuffled orders, and the loops by rising m_levelMin.
    ///@{
    std::int32_t m_seed = 0;
    std::vector<Loop> m_loops;
    ///@}

    LevelSequenceByLoopAndStep() = default;
    /// Editor data only: the cache belongs to the object that gave the answers.
    LevelSequenceByLoopAndStep(const LevelSequenceByLoopAndStep& other)
        : DataAssetOf(other),
          m_defaultlevel(other.m_defaultlevel),
          m_seed(other.m_seed),
          m_loops(other.m_loops) {}

    /// The level of number `_index`, cached per number (see the class).
    [[nodiscard]] Levels::LevelData* GetLevel(std::int32_t _index) override;

    /// The answers given so far by number, and the last answer.
    ///@{
    [[nodiscard]] const std::map<std::int32_t, canopy::Ref<Levels::LevelData>>& CachedLevels() const {
        return m_cachedLevels;
    }
    [[nodiscard]] Levels::LevelData* CachedLevel() const { return m_cachedLevel.Get(); }
    ///@}

private:
    /// `_list` in a seeded order: the first element stays first, then one drawn value a picks, from
    /// what is left each time, the element at a rem (count left).
    template <class T>
    [[nodiscard]] static std::vector<T> ShuffleOrdered(const std::vector<T>& _list, std::int32_t _seed);

    Levels::LevelData* Remember(std::int32_t key, Levels::LevelData* answer);

    std::map<std::int32_t, canopy::Ref<Levels::LevelData>> m_cachedLevels;
    canopy::Ref<Levels::LevelData> m_cachedLevel;
    CANOPY_SERIALIZABLE(LevelSequenceByLoopAndStep);
};

}  // namespace QuorvelTools::LevelManager::LevelSequences
