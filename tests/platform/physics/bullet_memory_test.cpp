// The physics library's blocks come from our allocator hook: whatever size and alignment it asks
// for, a block must be aligned, keep its bytes while others come and go, and go back whole.
#include "platform/physics/bullet/bullet_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/core/object_pool.h"

namespace canopy::testing {
namespace {

struct Ask {
    std::size_t size;
    int alignment;
};

// The library's usual asks, both sides of the pool's largest block, wider alignments, and a
// request for less alignment than its vector types need.
const Ask kAsks[] = {{1, 16},
                     {48, 16},
                     {376, 16},
                     {detail::kPoolMaxBlock - 16, 16},
                     {detail::kPoolMaxBlock - 15, 16},
                     {4096, 16},
                     {64, 32},
                     {200, 64},
                     {3000, 64},
                     {24, 4}};

struct Block {
    unsigned char* at;
    Ask ask;
};

TEST(BulletMemory, BlocksOfEverySizeAndAlignmentAreAlignedAndKeepTheirBytes) {
    std::vector<Block> blocks;
    auto make = [&blocks](const Ask& ask) {
        auto* at = static_cast<unsigned char*>(detail::BulletAllocate(ask.size, ask.alignment));
        const auto want = static_cast<std::uintptr_t>(ask.alignment < 16 ? 16 : ask.alignment);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(at) % want, 0u) << ask.size << " at " << ask.alignment;
        std::memset(at, static_cast<int>(blocks.size() & 0xff), ask.size);
        blocks.push_back({at, ask});
    };
    for (int round = 0; round < 50; ++round) {
        for (const Ask& ask : kAsks) {
            make(ask);
        }
        // Every other block of the round goes back, as a scene's colliders leave; the engine's own
        // blocks of the same sizes are made and freed in between.
        const std::size_t first = blocks.size() - std::size(kAsks);
        for (std::size_t i = first; i < blocks.size(); i += 2) {
            detail::BulletFree(blocks[i].at);
            void* theirs = detail::PoolAllocate(blocks[i].ask.size + 16);
            std::memset(theirs, 0xee, blocks[i].ask.size + 16);
            detail::PoolFree(theirs, blocks[i].ask.size + 16);
            blocks[i].at = static_cast<unsigned char*>(
                detail::BulletAllocate(blocks[i].ask.size, blocks[i].ask.alignment));
            std::memset(blocks[i].at, static_cast<int>(i & 0xff), blocks[i].ask.size);
        }
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const auto expected = static_cast<unsigned char>(i & 0xff);
        for (std::size_t b = 0; b < blocks[i].ask.size; ++b) {
            ASSERT_EQ(blocks[i].at[b], expected) << "block " << i << " of " << blocks[i].ask.size << " bytes";
        }
    }
    for (const Block& b : blocks) {
        detail::BulletFree(b.at);
    }
    detail::BulletFree(nullptr);
}

}  // namespace
}  // namespace canopy::testing
