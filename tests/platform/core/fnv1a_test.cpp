#include "platform/core/fnv1a.h"

#include <gtest/gtest.h>

#include <string_view>

namespace canopy {
namespace {

// The published test vectors of FNV-1a.
TEST(Fnv1a, GivesThePublishedValues) {
    const struct {
        std::string_view text;
        std::uint64_t h64;
        std::uint32_t h32;
    } cases[] = {
        {"", 0xcbf29ce484222325ull, 0x811c9dc5u},
        {"a", 0xaf63dc4c8601ec8cull, 0xe40c292cu},
        {"foobar", 0x85944171f73967e8ull, 0xbf9cf968u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Fnv1a::Hash64(c.text), c.h64);
        EXPECT_EQ(Fnv1a::Hash32(c.text), c.h32);
    }
    static_assert(Fnv1a::Hash64("a") == 0xaf63dc4c8601ec8cull, "usable at compile time");
}

TEST(Fnv1a, MixingInPiecesIsHashingWhole) {
    EXPECT_EQ(Fnv1a::Mix64(Fnv1a::Mix64(Fnv1a::kBasis64, "foo"), "bar"), Fnv1a::Hash64("foobar"));
    // A word goes in lowest byte first: "abcdefgh" read as a little-endian number.
    EXPECT_EQ(Fnv1a::MixWord64(Fnv1a::kBasis64, 0x6867666564636261ull), Fnv1a::Hash64("abcdefgh"));
}

}  // namespace
}  // namespace canopy
