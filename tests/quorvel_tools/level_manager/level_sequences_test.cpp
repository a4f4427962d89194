/*
 * Checks which level each kind of sequence gives for a level number, using levels built in memory
 * instead of content files. LevelSet makes the levels and hands out references to them, and NameOf
 * turns an answer back into its letter for comparison. The plain loop is checked first, then the
 * hub variant, then the stepped variant with its seeded order, its raising of low numbers and its
 * cache. Sequences refer to the levels of a LevelSet by address, so each test declares the set
 * before the sequences that use it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/content/type_registry.h"
#include "quorvel_tools/level_manager/level_sequences/level_sequence_by_loop.h"
#include "quorvel_tools/level_manager/level_sequences/level_sequence_by_loop_and_hub.h"
#include "quorvel_tools/level_manager/level_sequences/level_sequence_by_loop_and_step.h"
#include "quorvel_tools/level_manager/levels/prefabs/prefab_level_data.h"

namespace QuorvelTools::LevelManager::LevelSequences {
namespace {

using Levels::LevelData;
using Levels::Prefabs::PrefabLevelData;
using Step = LevelSequenceByLoopAndStep::Step;
using Loop = LevelSequenceByLoopAndStep::Loop;

// Level assets named by one letter, so that an answer reads as its name.
class LevelSet {
public:
    // Finds the level with this letter or creates it on first use. The same letter gives the same
    // object each time, which lets a test compare levels by address as well as by name.
    LevelData& Get(char name) {
        for (PrefabLevelData& l : levels_) {
            if (l.name() == std::string(1, name)) {
                return l;
            }
        }
        levels_.emplace_back();
        levels_.back().SetName(std::string(1, name));
        levels_.back().m_id = std::string(1, name);
        return levels_.back();
    }
    // Keeps the order of the letters, so position 2 of List("ABC") is C.
    std::vector<canopy::LazyRef<LevelData>> List(const std::string& names) {
        std::vector<canopy::LazyRef<LevelData>> out;
        for (char c : names) {
            out.emplace_back(&Get(c));
        }
        return out;
    }

private:
    // Adding at the end of a deque leaves existing elements where they are. A vector could move
    // them as it grows, and the pointers already handed out by Get and List would dangle.
    std::deque<PrefabLevelData> levels_;  // stable addresses
};

// A null answer becomes "none", so a missing level shows up as a failed comparison instead of a
// crash.
std::string NameOf(LevelData* level) {
    return level ? level->name() : "none";
}

// Below count a number is its own position. From count on, the position is reset + (number -
// count) % (count - reset). With 10 levels and reset 3, number 16 gives 3 + 6 % 7 = 9 and number
// 17 gives 3 + 7 % 7 = 3.
TEST(LevelSequenceByLoopTest, PlaysThroughThenRepeatsFromTheResetPosition) {
    struct Case {
        int count;
        std::int32_t reset;
        std::vector<std::pair<std::int32_t, int>> numberToPosition;
    };
    // The largest 32-bit number checks that the arithmetic does not overflow. A reset at the last
    // position, 4 of 5, leaves a range of one, so that level repeats for good.
    const Case cases[] = {
        {10,
         3,
         {{0, 0}, {9, 9}, {10, 3}, {16, 9}, {17, 3}, {24, 3}, {2147483647, 3 + (2147483647 - 10) % 7}}},
        {5, 0, {{4, 4}, {5, 0}, {6, 1}, {10, 0}}},
        {5, 4, {{3, 3}, {4, 4}, {5, 4}, {6, 4}, {1000, 4}}},
        {1, 0, {{0, 0}, {1, 0}, {50, 0}}},
    };
    LevelSet levels;
    const std::string names = "ABCDEFGHIJ";
    for (const Case& c : cases) {
        LevelSequenceByLoop sequence;
        // Each case takes the first count letters, so a position in the list is also an index into
        // names.
        sequence.m_levelsData = levels.List(names.substr(0, static_cast<std::size_t>(c.count)));
        sequence.m_resetIndex = c.reset;
        for (const auto& [number, position] : c.numberToPosition) {
            EXPECT_EQ(NameOf(sequence.GetLevel(number)),
                      std::string(1, names[static_cast<std::size_t>(position)]))
                << "n=" << c.count << " r=" << c.reset << " number " << number;
        }
    }
}

TEST(LevelSequenceByLoopTest, NumbersItCannotMapAreRangeErrors) {
    LevelSet levels;
    LevelSequenceByLoop sequence;
    sequence.m_levelsData = levels.List("ABCDE");
    EXPECT_THROW((void)sequence.GetLevel(-1), std::out_of_range);
    // A reset position outside the list fails only once play reaches it; at n it would divide by 0.
    for (std::int32_t reset : {5, 6, -1, -100}) {
        sequence.m_resetIndex = reset;
        // Number 4 is the last one answered straight from the list, so the bad reset position
        // plays no part yet.
        EXPECT_EQ(NameOf(sequence.GetLevel(4)), "E");
        EXPECT_THROW((void)sequence.GetLevel(5), std::out_of_range) << reset;
        EXPECT_THROW((void)sequence.GetLevel(12), std::out_of_range) << reset;
    }
    // Without levels even number 0 has no position, and the call must throw instead of reading
    // past the list.
    LevelSequenceByLoop empty;
    EXPECT_THROW((void)empty.GetLevel(0), std::out_of_range);
}

TEST(LevelSequenceByLoopAndHubTest, NegativeNumbersGiveTheHub) {
    LevelSet levels;
    LevelSequenceByLoopAndHub sequence;
    sequence.m_hubData = &levels.Get('H');
    // H is left out of the list so that the hub cannot be mistaken for a listed level. That leaves
    // ten levels with D at position 3, where both 10 and 17 land: 3 + 0 % 7 and 3 + 7 % 7.
    sequence.m_levelsData = levels.List("ABCDEFGIJK");
    sequence.m_resetIndex = 3;
    EXPECT_EQ(NameOf(sequence.GetLevel(-1)), "H");
    EXPECT_EQ(NameOf(sequence.GetLevel(-100)), "H");
    EXPECT_EQ(NameOf(sequence.GetLevel(INT32_MIN)), "H");
    EXPECT_EQ(NameOf(sequence.GetLevel(0)), "A");
    EXPECT_EQ(NameOf(sequence.GetLevel(10)), "D");
    EXPECT_EQ(NameOf(sequence.GetLevel(17)), "D");
    // A reset equal to the number of levels is out of range here too, and 10 is the first number
    // that needs it.
    sequence.m_resetIndex = 10;
    EXPECT_THROW((void)sequence.GetLevel(10), std::out_of_range);
}

// Expected orders below were worked out by hand from the generator's first draw for the seed
// (computed independently of this code): order = first element, then picks at a rem (count left).
TEST(LevelSequenceByLoopAndStepTest, AStepDealsEachRoundOfItsLevelsInASeededOrder) {
    LevelSet levels;
    LevelSequenceByLoopAndStep sequence;
    sequence.m_seed = 3;
    // One loop from 0 with one step means that every number goes to this step, so the result is
    // its dealing order alone.
    sequence.m_loops = {Loop{0, {Step{levels.List("ABCDE")}}}};
    // Rounds of five: seed 3 + 0, 3 + 1, 3 + 2.
    std::string dealt;
    for (std::int32_t i = 0; i < 15; ++i) {
        dealt += NameOf(sequence.GetLevel(i));
    }
    // The rounds are ACDEB, ABECD and ABECD. In the first, the draw leaves remainder 1 each time:
    // index 1 of BCDE is C, index 1 of BDE is D, index 1 of BE is E, and B is left. Different
    // seeds may give the same order, as the last two rounds show.
    EXPECT_EQ(dealt, "ACDEBABECDABECD");
}

TEST(LevelSequenceByLoopAndStepTest, ShuffledOrdersKeepTheFirstLevelFirst) {
    struct Case {
        std::int32_t seed;
        std::string order;
    };
    // Seeds s and -s draw the same value.
    const Case cases[] = {{0, "ADBCE"}, {2, "ACDEB"}, {7, "AEBDC"}, {-7, "AEBDC"}, {161803398, "AEDCB"}};
    LevelSet levels;
    for (const Case& c : cases) {
        // A step's first round is the order for its seed exactly.
        Step step{levels.List("ABCDE")};
        std::string order;
        for (std::int32_t i = 0; i < 5; ++i) {
            // Calling the step directly passes the seed as it is. Numbers 0 to 4 all belong to
            // round 0, which adds nothing to it.
            order += NameOf(step.GetLevel(i, c.seed));
        }
        EXPECT_EQ(order, c.order) << "seed " << c.seed;
    }
    Step single{levels.List("Z")};
    EXPECT_EQ(NameOf(single.GetLevel(0, 9)), "Z");
    EXPECT_EQ(NameOf(single.GetLevel(41, 9)), "Z");
    // The round's seed wraps instead of overflowing.
    Step three{levels.List("ABC")};
    // Number 3 opens the second round of three, whose seed is INT32_MAX + 1. The first level stays
    // first in any order, so A is expected whatever the wrapped seed draws.
    EXPECT_EQ(NameOf(three.GetLevel(3, INT32_MAX)), "A");
}

TEST(LevelSequenceByLoopAndStepTest, LoopsAnswerFromTheirFirstNumberOnAndCycleTheirSteps) {
    LevelSet levels;
    LevelSequenceByLoopAndStep sequence;
    sequence.m_seed = 11;
    // The first loop answers 0 to 19, with even numbers on step 0 and odd ones on step 1, so 19
    // still gives one of DEF. Number 20 already belongs to the second loop.
    sequence.m_loops = {Loop{0, {Step{levels.List("ABC")}, Step{levels.List("DEF")}}},
                        Loop{20, {Step{levels.List("XYZ")}}}};
    EXPECT_EQ(NameOf(sequence.GetLevel(0)), "A")
        << "number 0 takes position 0, and the first level stays first";
    EXPECT_NE(std::string("ABC").find(NameOf(sequence.GetLevel(2))), std::string::npos) << "step 0 again";
    EXPECT_NE(std::string("DEF").find(NameOf(sequence.GetLevel(1))), std::string::npos) << "step 1";
    EXPECT_NE(std::string("DEF").find(NameOf(sequence.GetLevel(19))), std::string::npos);
    EXPECT_NE(std::string("XYZ").find(NameOf(sequence.GetLevel(25))), std::string::npos);
    EXPECT_NE(std::string("XYZ").find(NameOf(sequence.GetLevel(20))), std::string::npos);
    // INT32_MIN is included because its absolute value does not fit in 32 bits, so a seed of
    // either sign must be handled without overflow.
    for (std::int32_t seed : {0, 1, -5, INT32_MIN, INT32_MAX}) {
        LevelSequenceByLoopAndStep other;
        other.m_seed = seed;
        other.m_loops = sequence.m_loops;
        EXPECT_EQ(NameOf(other.GetLevel(0)), "A") << seed;
    }
}

// A number below the first loop is raised by whole turns of the steps until it reaches the loop,
// which keeps it on the same step of the cycle.
TEST(LevelSequenceByLoopAndStepTest, NumbersBelowEveryLoopAreRaisedAndCachedUnderTheRaisedNumber) {
    LevelSet levels;
    LevelSequenceByLoopAndStep sequence;
    sequence.m_seed = 5;
    sequence.m_loops = {
        Loop{10, {Step{levels.List("ABC")}, Step{levels.List("DEF")}, Step{levels.List("GHI")}}}};
    // 4 is answered as 4 + 2 x 3 = 10, 1 as 10, 2 as 11.
    EXPECT_EQ(NameOf(sequence.GetLevel(4)), "B");
    // The cache is keyed by the raised number, so numbers that are raised to the same value share
    // one entry.
    EXPECT_EQ(sequence.CachedLevels().count(4), 0u);
    ASSERT_EQ(sequence.CachedLevels().count(10), 1u);
    EXPECT_EQ(NameOf(sequence.CachedLevels().at(10).Get()), "B");
    EXPECT_EQ(NameOf(sequence.CachedLevel()), "B");
    EXPECT_EQ(NameOf(sequence.GetLevel(1)), "B");
    // 2 + 3 x 3 = 11 is one past the loop's first number, so it takes the second step, DEF.
    EXPECT_EQ(NameOf(sequence.GetLevel(2)), "F");
    EXPECT_EQ(NameOf(sequence.GetLevel(-8)), "B") << "-8 + 6 x 3 = 10";
    // Four numbers were asked for, but they map to 10 and 11 alone.
    EXPECT_EQ(sequence.CachedLevels().size(), 2u);
    // The same answers without any cache.
    LevelSequenceByLoopAndStep fresh;
    fresh.m_seed = 5;
    fresh.m_loops = sequence.m_loops;
    // Steps are counted from the loop's first number: 10 takes step 0, 11 step 1 and 12 step 2.
    EXPECT_EQ(NameOf(fresh.GetLevel(10)), "B");
    EXPECT_EQ(NameOf(fresh.GetLevel(11)), "F");
    EXPECT_EQ(NameOf(fresh.GetLevel(12)), "G");
}

TEST(LevelSequenceByLoopAndStepTest, WithoutLoopsEveryNumberIsTheDefaultAndNothingIsCached) {
    LevelSet levels;
    LevelSequenceByLoopAndStep sequence;
    sequence.m_defaultlevel = &levels.Get('D');
    // The -3 shows that without loops a negative number gets the default too, where
    // LevelSequenceByLoop would throw.
    for (std::int32_t n : {0, 1, 57, -3}) {
        EXPECT_EQ(NameOf(sequence.GetLevel(n)), "D");
    }
    EXPECT_TRUE(sequence.CachedLevels().empty());
}

TEST(LevelSequenceByLoopAndStepTest, EmptyLoopsAndStepsAreRangeErrorsAndCacheNothing) {
    LevelSet levels;
    struct Case {
        const char* what;
        std::vector<Loop> loops;
        std::int32_t number;
    };
    // In the last case the first loop could answer, but 7 belongs to the loop that starts at 5.
    // Being empty, that loop is an error, with no fallback to the earlier one.
    const Case cases[] = {
        // Would search forever for a round that reaches the loop.
        {"first loop without steps, number below it", {Loop{10, {}}}, 3},
        {"loop without steps", {Loop{0, {}}}, 3},
        {"step without levels", {Loop{0, {Step{}}}}, 0},
        {"later empty loop", {Loop{0, {Step{levels.List("A")}}}, Loop{5, {}}}, 7},
    };
    for (const Case& c : cases) {
        LevelSequenceByLoopAndStep sequence;
        sequence.m_loops = c.loops;
        EXPECT_THROW((void)sequence.GetLevel(c.number), std::out_of_range) << c.what;
        // A number that failed must not leave an entry behind, or a later call could take it for
        // an answer.
        EXPECT_TRUE(sequence.CachedLevels().empty()) << c.what;
    }
}

TEST(LevelSequenceByLoopAndStepTest, ARegistryCopyHasTheContentButNotTheCache) {
    LevelSet levels;
    LevelSequenceByLoopAndStep sequence;
    sequence.m_seed = 9;
    sequence.m_defaultlevel = &levels.Get('D');
    sequence.m_loops = {Loop{0, {Step{levels.List("ABC")}}}};
    (void)sequence.GetLevel(0);
    (void)sequence.GetLevel(1);
    // The copy is made through the registry from the object's own type and comes back as a
    // canopy::Object. The cast to a reference below throws if the copy has another type.
    std::unique_ptr<canopy::Object> made = canopy::TypeRegistry::FindFor(sequence)->Copy(sequence);
    auto& copy = dynamic_cast<LevelSequenceByLoopAndStep&>(*made);
    EXPECT_EQ(copy.m_seed, 9);
    // The level assets themselves are shared, not cloned: the copy refers to the same address.
    EXPECT_EQ(copy.m_defaultlevel.Get(), &levels.Get('D'));
    ASSERT_EQ(copy.m_loops.size(), 1u);
    EXPECT_EQ(copy.m_loops[0].m_steps[0].m_levels.size(), 3u);
    EXPECT_TRUE(copy.CachedLevels().empty());
    EXPECT_EQ(copy.CachedLevel(), nullptr);
    // The copy has no cache yet, so it works out number 1 again from the copied seed and loops and
    // must reach the same level object.
    EXPECT_EQ(copy.GetLevel(1), sequence.GetLevel(1));
}

}  // namespace
}  // namespace QuorvelTools::LevelManager::LevelSequences
