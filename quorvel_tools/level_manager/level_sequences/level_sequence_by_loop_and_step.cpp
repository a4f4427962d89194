#include "quorvel_tools/level_manager/level_sequences/level_sequence_by_loop_and_step.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/content/record.h"
#include "platform/content/type_registry.h"
#include "platform/math/subtractive_random.h"
#include "quorvel_tools/level_manager/level_sequences/loop_rules.h"
#include "quorvel_tools/level_manager/levels/level_data.h"

namespace QuorvelTools::LevelManager::LevelSequences {
namespace {

using Self = LevelSequenceByLoopAndStep;

[[noreturn]] void RangeError(const std::string& what) {
    throw std::out_of_range("[LevelManager] LevelSequenceByLoopAndStep: " + what);
}

// The seed of a round wraps on 32 bits, as every sum of the level order does.
std::int32_t WrappingAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace

CANOPY_DESCRIBE_RECORD(Self::Step) {
    record.Field("m_levels", &Self::Step::m_levels);
}

CANOPY_DESCRIBE_RECORD(Self::Loop) {
    record.Field("m_levelMin", &Self::Loop::m_levelMin).Field("m_steps", &Self::Loop::m_steps);
}

// A loop without steps or a step without levels can only ever fail when it is reached, and with no
// loops every number is the default level: all are refused when the file is read.
CANOPY_REGISTER_TYPE(LevelSequenceByLoopAndStep, "LevelSequenceByLoopAndStep") {
    type.Field("m_defaultlevel", &Self::m_defaultlevel)
        .Field("m_seed", &Self::m_seed)
        .Field("m_loops", &Self::m_loops)
        .Validate([](const Self& s, canopy::ReadContext& ctx) {
            if (s.m_loops.empty() && !s.m_defaultlevel.IsSet()) {
                canopy::ReadScope at(ctx, "m_defaultlevel");
                ctx.Fail("expected a level data reference: with no loops every level is the default one");
            }
            canopy::ReadScope loops(ctx, "m_loops");
            for (std::size_t i = 0; i < s.m_loops.size(); ++i) {
                canopy::ReadScope loop(ctx, i);
                canopy::ReadScope steps(ctx, "m_steps");
                if (s.m_loops[i].m_steps.empty()) {
                    ctx.Fail("expected at least one step");
                }
                for (std::size_t j = 0; j < s.m_loops[i].m_steps.size(); ++j) {
                    canopy::ReadScope step(ctx, j);
                    canopy::ReadScope levels(ctx, "m_levels");
                    const auto& list = s.m_loops[i].m_steps[j].m_levels;
                    if (list.empty()) {
                        ctx.Fail("expected at least one level");
                    }
                    ValidateLevelList(list, ctx);
                }
            }
        });
}

template <class T>
std::vector<T> LevelSequenceByLoopAndStep::ShuffleOrdered(const std::vector<T>& _list, std::int32_t _seed) {
    std::vector<T> result;
    if (_list.empty()) {
        return result;
    }
    std::vector<T> w(_list.begin(), _list.end());
    result.reserve(w.size());
    canopy::SubtractiveRandom random(_seed);
    const std::int32_t a = random.Next();
    result.push_back(w.front());
    w.erase(w.begin());
    while (!w.empty()) {
        const std::size_t at = static_cast<std::size_t>(a) % w.size();
        result.push_back(w[at]);
        w.erase(w.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return result;
}

Levels::LevelData* LevelSequenceByLoopAndStep::Step::GetLevel(std::int32_t _index, std::int32_t _seed) const {
    if (m_levels.empty()) {
        RangeError("a step has no levels");
    }
    const auto c = static_cast<std::int32_t>(m_levels.size());
    const std::int32_t position = _index % c;
    if (position < 0) {
        RangeError("level number " + std::to_string(_index) + " is below its loop");
    }
    // The positions are shuffled rather than the references, so that a level's file, once read,
    // stays read in the step's own list.
    std::vector<std::size_t> positions(m_levels.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        positions[i] = i;
    }
    const std::vector<std::size_t> order = ShuffleOrdered(positions, WrappingAdd(_seed, _index / c));
    return m_levels[order[static_cast<std::size_t>(position)]].Get();
}

Levels::LevelData* LevelSequenceByLoopAndStep::Loop::GetLevel(std::int32_t _index, std::int32_t _seed) const {
    if (m_steps.empty()) {
        RangeError("a loop has no steps");
    }
    // In 64 bits: a loop starting at a negative number would overflow the difference.
    const std::int64_t relative = static_cast<std::int64_t>(_index) - m_levelMin;
    const std::int64_t position = relative % static_cast<std::int64_t>(m_steps.size());
    if (position < 0) {
        RangeError("level number " + std::to_string(_index) + " is below the loop's m_levelMin");
    }
    return m_steps[static_cast<std::size_t>(position)].GetLevel(_index, _seed);
}

Levels::LevelData* LevelSequenceByLoopAndStep::Remember(std::int32_t key, Levels::LevelData* answer) {
    // An existing answer under the key is kept; a level whose file could not be read is asked for
    // again next time, when the file may be whole.
    if (answer) {
        m_cachedLevels.emplace(key, answer);
    }
    m_cachedLevel = answer;
    return answer;
}

Levels::LevelData* LevelSequenceByLoopAndStep::GetLevel(std::int32_t _index) {
    if (const auto it = m_cachedLevels.find(_index); it != m_cachedLevels.end()) {
        m_cachedLevel = it->second;
        return it->second.Get();
    }
    for (auto loop = m_loops.rbegin(); loop != m_loops.rend(); ++loop) {
        if (loop->m_levelMin <= _index) {
            Levels::LevelData* answer = loop->GetLevel(_index, m_seed);
            return Remember(_index, answer);
        }
    }
    if (m_loops.empty()) {
        return m_defaultlevel.Get();
    }
    // Below every loop: raise the number by whole rounds of the first loop's steps. Without steps
    // no round reaches the loop, so that is a range error rather than an endless search.
    const Loop& first = m_loops.front();
    if (first.m_steps.empty()) {
        RangeError("the first loop has no steps, so level number " + std::to_string(_index) +
                   " below its m_levelMin cannot be placed");
    }
    const std::int64_t k = first.NumberOfStep();
    const std::int64_t gap = static_cast<std::int64_t>(first.m_levelMin) - _index;  // > 0 here
    const std::int64_t j = _index + (gap + k - 1) / k * k;
    if (j > INT32_MAX) {
        RangeError("level number " + std::to_string(_index) + " cannot be raised into the first loop");
    }
    const auto raised = static_cast<std::int32_t>(j);
    if (const auto it = m_cachedLevels.find(raised); it != m_cachedLevels.end()) {
        // The raised number has its answer already: it is the same level.
        m_cachedLevel = it->second;
        return it->second.Get();
    }
    return Remember(raised, first.GetLevel(raised, m_seed));
}

}  // namespace QuorvelTools::LevelManager::LevelSequences
