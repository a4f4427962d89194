/*
 * Checks the list helpers: ends, adding and removing by membership, shuffling, and random picks
 * with or without a seed. Seeded calls must repeat exactly, so they are compared with SeededRandom
 * or with a second call, while unseeded picks are compared with a replay of the global generator.
 * ShuffleRandomItem links the two halves, since its picks over a block of seeds must equal a
 * seeded Shuffle of the same list.
 */
#include "quorvel_tools/core/extensions/list_x.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "platform/math/random.h"
#include "tests/quorvel_tools/core/extensions/saved_global_random.h"

namespace QuorvelTools::Core::Extensions {
namespace {

using Ints = std::vector<int>;

// The values 0 to n - 1 are distinct and sorted, so a shuffled copy that sorts back to this list
// has lost and repeated nothing.
Ints Iota(int n) {
    Ints v(static_cast<std::size_t>(n));
    std::iota(v.begin(), v.end(), 0);
    return v;
}

using ListXRandom = testing::SavedGlobalRandom;

TEST(ListXEnds, FirstAndLastItemAndTheirEmptyListErrors) {
    Ints list{4, 5, 6};
    EXPECT_EQ(ListX::FirstItem(list), 4);
    EXPECT_EQ(ListX::LastItem(list), 6);
    ListX::LastItem(list) = 9;  // a reference into the list
    EXPECT_EQ(list.back(), 9);

    const Ints empty;
    EXPECT_THROW((void)ListX::FirstItem(empty), std::out_of_range);
    EXPECT_THROW((void)ListX::LastItem(empty), std::out_of_range);
}

TEST(ListXMembership, AddIfNotContains) {
    struct Case {
        Ints start;
        Ints items;
        Ints expected;
    };
    // Duplicates within the added items count too: adding {1, 1, 2} to an empty list gives {1, 2},
    // as the second 1 finds the first already there. New items go to the end in their given order.
    const Case cases[] = {
        {{}, {1, 1, 2}, {1, 2}},
        {{2, 3}, {1, 2, 3, 4}, {2, 3, 1, 4}},
        {{5}, {}, {5}},
    };
    for (const Case& c : cases) {
        Ints list = c.start;
        ListX::AddIfNotContains(list, c.items);
        EXPECT_EQ(list, c.expected);
    }

    Ints list{1, 2};
    ListX::AddIfNotContains(list, 2);
    ListX::AddIfNotContains(list, 3);
    EXPECT_EQ(list, (Ints{1, 2, 3}));
    ListX::AddIfNotContains(list, list);  // with itself: nothing new
    EXPECT_EQ(list, (Ints{1, 2, 3}));
}

TEST(ListXMembership, RemoveIfContainsTakesTheFirstOccurrenceOnly) {
    struct Case {
        Ints start;
        Ints items;
        Ints expected;
    };
    // Each listed item removes one occurrence, so {1, 1} takes {1, 2, 1, 3} to {2, 1, 3} and then
    // to {2, 3}. An item that isn't found is skipped.
    const Case cases[] = {
        {{1, 2, 1, 3}, {1}, {2, 1, 3}},
        {{1, 2, 1, 3}, {1, 1}, {2, 3}},
        {{1, 2, 3}, {7}, {1, 2, 3}},
        {{}, {1}, {}},
    };
    for (const Case& c : cases) {
        Ints list = c.start;
        ListX::RemoveIfContains(list, c.items);
        EXPECT_EQ(list, c.expected);
    }

    Ints list{1, 2, 2};
    ListX::RemoveIfContains(list, 2);
    EXPECT_EQ(list, (Ints{1, 2}));
    // The items to remove are the list that shrinks. A plain walk by index would remove 1 and then
    // stop at the end of the shortened list with 2 left over; the result must be empty.
    ListX::RemoveIfContains(list, list);
    EXPECT_TRUE(list.empty());
}

TEST(ListXShuffle, SameSeedSameOrderAndAlwaysAPermutation) {
    Ints a = Iota(20), b = Iota(20), c = Iota(20);
    ListX::Shuffle(a, 42);
    ListX::Shuffle(b, 42);
    ListX::Shuffle(c, 43);
    EXPECT_EQ(a, b);
    // Two seeds may give the same order in principle. These inequalities hold for the fixed seeds
    // used here, so changing a seed or the generator can break them without the shuffle being
    // wrong.
    EXPECT_NE(a, c);
    EXPECT_NE(a, Iota(20));
    std::sort(a.begin(), a.end());
    EXPECT_EQ(a, Iota(20));

    Ints unseeded = Iota(20);
    ListX::Shuffle(unseeded);
    std::sort(unseeded.begin(), unseeded.end());
    EXPECT_EQ(unseeded, Iota(20));

    for (Ints small : {Ints{}, Ints{7}}) {
        const Ints before = small;
        ListX::Shuffle(small, 1);
        EXPECT_EQ(small, before);
    }
}

// A shuffle that draws Next(n - 1) instead of Next(n) only reaches cyclic orders; one that walks
// from the front with the wrong bounds is biased. Over many seeds every order of three items must
// show up, about equally often.
TEST(ListXShuffle, ReachesEveryPermutationEvenly) {
    std::map<Ints, int> seen;
    // Six orders over 6000 seeds make 1000 expected each, and the tolerance of 1000 / 5 accepts
    // 800 to 1200. The seeds are fixed, so the counts repeat from run to run.
    constexpr int kSeeds = 6000;
    for (int seed = 0; seed < kSeeds; ++seed) {
        Ints list{0, 1, 2};
        ListX::Shuffle(list, seed);
        ++seen[list];
    }
    ASSERT_EQ(seen.size(), 6u);
    for (const auto& [order, count] : seen) {
        EXPECT_NEAR(count, kSeeds / 6, kSeeds / 6 / 5) << order[0] << order[1] << order[2];
    }
}

// The swaps go from the back: Next(n) picks k, and item k trades places with item n - 1.
TEST(ListXShuffle, SwapsFromTheBackWithTheGeneratorsDraws) {
    // Stands in for a generator: it records each bound it is asked for and returns the prepared
    // answers in turn. The bound is stored first, so the answer's index is the new size minus one,
    // and there must be an answer for every draw.
    struct Scripted {
        std::vector<int> answers;
        std::vector<int> asked;
        int Next(int n) {
            asked.push_back(n);
            return answers[asked.size() - 1];
        }
    };
    Scripted rng{{1, 0, 0}, {}};
    std::vector<char> list{'a', 'b', 'c', 'd'};
    ListX::ShuffleWith(list, rng);
    // Four items take three draws; no draw is made once a single item is left.
    EXPECT_EQ(rng.asked, (std::vector<int>{4, 3, 2}));
    // k=1 with 3: a d c b; k=0 with 2: c d a b; k=0 with 1: d c a b.
    EXPECT_EQ(list, (std::vector<char>{'d', 'c', 'a', 'b'}));
}

TEST_F(ListXRandom, RandomIndexAndItemOnAnEmptyListCarryTheMessage) {
    const Ints empty;
    const std::vector<std::function<void()>> calls = {
        [&] { (void)ListX::RandomIndex(empty); },          [&] { (void)ListX::RandomIndex(empty, 3); },
        [&] { (void)ListX::RandomItem(empty); },           [&] { (void)ListX::RandomItem(empty, 3); },
        [&] { (void)ListX::ShuffleRandomItem(empty, 3); },
    };
    for (const auto& call : calls) {
        try {
            call();
            // Reached only when the call returns without throwing, which would otherwise pass
            // unnoticed.
            ADD_FAILURE() << "no error for an empty list";
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "Can't get a random item from an empty list !");
        }
    }
}

TEST_F(ListXRandom, UnseededPicksComeFromTheGlobalGenerator) {
    const std::array<std::string, 5> list{"a", "b", "c", "d", "e"};
    canopy::Random::InitState(99);
    std::vector<int> expected;
    for (int i = 0; i < 50; ++i) {
        expected.push_back(canopy::Random::Range(0, 5));
    }
    // Resetting to the same state replays the recorded draws. The match over 50 picks also shows
    // that each pick uses exactly one draw, since an extra one would shift the rest.
    canopy::Random::InitState(99);
    for (int i = 0; i < 50; ++i) {
        const int index = ListX::RandomIndex(list);
        ASSERT_EQ(index, expected[static_cast<std::size_t>(i)]);
    }
    canopy::Random::InitState(99);
    EXPECT_EQ(ListX::RandomItem(list), list[static_cast<std::size_t>(expected[0])]);
}

TEST(ListXSeeded, SeededPickIsTheFirstDrawOfThatSeed) {
    const Ints list{10, 20, 30, 40, 50, 60, 70};
    std::set<int> indices;
    // Negative seeds are valid for RandomIndex and RandomItem, unlike for ShuffleRandomItem below.
    for (int seed = -50; seed < 50; ++seed) {
        const int index = ListX::RandomIndex(list, seed);
        EXPECT_EQ(index, SeededRandom(seed).Next(7));
        EXPECT_EQ(ListX::RandomItem(list, seed), list[static_cast<std::size_t>(index)]);
        indices.insert(index);
    }
    EXPECT_EQ(indices.size(), 7u);  // every index reachable
}

TEST(ListXSeeded, ShuffleRandomItemGivesEachItemOncePerBlockOfSeeds) {
    const std::vector<char> list{'a', 'b', 'c', 'd'};
    std::vector<std::vector<char>> blocks;
    for (int block = 0; block < 4; ++block) {
        std::vector<char> picks;
        for (int i = 0; i < 4; ++i) {
            // With four items, seeds 0 to 3 form block 0, seeds 4 to 7 block 1, and so on. Seed 6
            // is therefore block 1, position 2, and picks the item at index 2 of the list shuffled
            // with 1.
            picks.push_back(ListX::ShuffleRandomItem(list, block * 4 + i));
        }
        // The block's picks are the list shuffled with the block number.
        std::vector<char> shuffled = list;
        ListX::Shuffle(shuffled, block);
        EXPECT_EQ(picks, shuffled) << "block " << block;
        blocks.push_back(picks);
    }
    EXPECT_NE(blocks[0], blocks[1]);
    EXPECT_EQ(list, (std::vector<char>{'a', 'b', 'c', 'd'}));  // the argument is untouched

    // Far seeds go through the float conversion of the block number without trouble.
    for (const int seed : {INT_MAX, INT_MAX - 1, (1 << 24) * 4 + 3}) {
        const char pick = ListX::ShuffleRandomItem(list, seed);
        EXPECT_NE(std::find(list.begin(), list.end(), pick), list.end());
    }
}

// Every negative seed fails, also those whose remainder is 0 and would read item 0.
TEST(ListXSeeded, ShuffleRandomItemRefusesEveryNegativeSeed) {
    const std::vector<char> four{'a', 'b', 'c', 'd'};
    const std::vector<char> one{'a'};
    struct Case {
        const std::vector<char>* list;
        int seed;
    };
    // In C++ -1 % 4 is -1, but -4, -8 and INT_MIN leave 0 over four items, as -1 does over one. A
    // check on the remainder alone would let those through.
    const Case cases[] = {{&four, -1}, {&four, -4}, {&four, -8}, {&four, INT_MIN}, {&one, -1}};
    for (const Case& c : cases) {
        EXPECT_THROW((void)ListX::ShuffleRandomItem(*c.list, c.seed), std::out_of_range)
            << "seed " << c.seed << " over " << c.list->size();
    }
}

TEST(SeededRandomGenerator, StaysWithinRangeAndRepeats) {
    SeededRandom a(5), b(5);
    for (int i = 0; i < 1000; ++i) {
        // The bound runs from 1 to 17, so the range check covers many sizes, including 1, where 0
        // is the only valid result.
        const int n = 1 + i % 17;
        const int x = a.Next(n);
        ASSERT_EQ(x, b.Next(n));
        ASSERT_GE(x, 0);
        ASSERT_LT(x, n);
    }
    // A bound of zero or less gives 0 instead of an error.
    EXPECT_EQ(SeededRandom(1).Next(0), 0);
    EXPECT_EQ(SeededRandom(1).Next(-3), 0);
    EXPECT_NE(SeededRandom(1).NextBits(), SeededRandom(2).NextBits());
}

}  // namespace
}  // namespace QuorvelTools::Core::Extensions
