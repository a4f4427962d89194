/*
 * Checks the in-place holder from two sides: where the held object sits in memory, and whether its
 * constructor and destructor calls stay paired both when the owner is built and when its
 * constructor throws.
 */
#include "platform/core/in_place.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace canopy {
namespace {

struct Tracked {
    static inline int alive = 0;
    Tracked() { ++alive; }
    ~Tracked() { --alive; }
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    std::vector<int> values;
};

struct Owner {
    // The held Tracked already exists when this body runs. A throw from here destroys the finished
    // members, though Owner's own destructor does not run.
    explicit Owner(bool failLater) {
        if (failLater) {
            throw std::runtime_error("the owner's constructor failed after its members were built");
        }
    }
    int before = 0;
    detail::InPlace<Tracked, 64, alignof(std::uint64_t)> held;
    int after = 0;
};

// The point of it: the object lives inside its owner, reached at a fixed offset, not behind a
// pointer to memory of its own.
TEST(InPlace, TheObjectLivesInsideItsOwner) {
    Owner owner(false);
    const auto* first = reinterpret_cast<const char*>(&owner);
    const auto* object = reinterpret_cast<const char*>(&owner.held.get());
    EXPECT_GE(object, first);
    // The object's end is checked as well as its start, so it cannot stick out of the owner.
    EXPECT_LE(object + sizeof(Tracked), first + sizeof(Owner));
    owner.held->values.assign({1, 2, 3});
    EXPECT_EQ((*owner.held).values.size(), 3u);
}

TEST(InPlace, TheObjectGoesWithItsOwnerEvenWhenTheOwnerFailsToBuild) {
    ASSERT_EQ(Tracked::alive, 0);
    {
        Owner owner(false);
        EXPECT_EQ(Tracked::alive, 1);
    }
    EXPECT_EQ(Tracked::alive, 0);
    EXPECT_THROW(Owner(true), std::runtime_error);
    EXPECT_EQ(Tracked::alive, 0);
}

}  // namespace
}  // namespace canopy
