#include "platform/core/object_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/core/object.h"

namespace canopy::testing {
namespace {

struct Block {
    unsigned char* at;
    std::size_t size;
};

// Blocks of every size the pool serves (and some it passes on), interleaved as a scene makes them:
// each keeps its own bytes through the others' writes and frees, and is aligned for any scalar.
TEST(ObjectPool, MixedSizesNeverOverlapAndStayAligned) {
    const std::size_t sizes[] = {1, 8, 16, 17, 48, 96, 176, 224, 500, 1024, 1025, 4096};
    std::vector<Block> blocks;
    for (int round = 0; round < 200; ++round) {
        for (std::size_t size : sizes) {
            auto* at = static_cast<unsigned char*>(detail::PoolAllocate(size));
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(at) % 16, 0u) << size;
            std::memset(at, static_cast<int>(blocks.size() & 0xff), size);
            blocks.push_back({at, size});
        }
        // Every third block goes back and a new one of its size takes its place.
        for (std::size_t i = blocks.size() - std::size(sizes); i < blocks.size(); i += 3) {
            detail::PoolFree(blocks[i].at, blocks[i].size);
            blocks[i].at = static_cast<unsigned char*>(detail::PoolAllocate(blocks[i].size));
            std::memset(blocks[i].at, static_cast<int>(i & 0xff), blocks[i].size);
        }
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const auto expected = static_cast<unsigned char>(i & 0xff);
        for (std::size_t b = 0; b < blocks[i].size; ++b) {
            ASSERT_EQ(blocks[i].at[b], expected) << "block " << i << " of " << blocks[i].size << " bytes";
        }
    }
    for (const Block& b : blocks) {
        detail::PoolFree(b.at, b.size);
    }
}

struct alignas(64) WideObject : Object {
    unsigned char bytes[64];
};

struct BigObject : Object {
    unsigned char bytes[4000];
};

// Objects of any size and alignment come from `new` and go with `delete`, through their base.
TEST(ObjectPool, ObjectsOfEveryKindAreMadeAndFreed) {
    std::vector<std::unique_ptr<Object>> objects;
    for (int i = 0; i < 100; ++i) {
        objects.push_back(std::make_unique<Object>());
        auto wide = std::make_unique<WideObject>();
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wide.get()) % 64, 0u);
        objects.push_back(std::move(wide));
        objects.push_back(std::make_unique<BigObject>());
    }
    for (const auto& o : objects) {
        EXPECT_TRUE(Object::IsAlive(o->Handle()));
    }
    objects.clear();
}

}  // namespace
}  // namespace canopy::testing
