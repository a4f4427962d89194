#include "platform/core/object_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/pool_trim.h"
#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"
#include "platform/core/scene_object.h"
#include "tests/support/engine_fixture.h"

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

// Under AddressSanitizer every block comes from the global allocator and the pool holds nothing.
bool PoolInUse() {
    void* probe = detail::PoolAllocate(16, detail::PoolArena::kPhysics);
    const bool pooled = detail::PoolUsageOf(detail::PoolArena::kPhysics).chunks > 0;
    detail::PoolFree(probe, 16, detail::PoolArena::kPhysics);
    return pooled;
}

constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr std::size_t kChunkBytes = 2 * kMiB;

std::vector<unsigned char*> Fill(std::size_t bytes, std::size_t blockSize, unsigned char mark) {
    std::vector<unsigned char*> blocks;
    for (std::size_t made = 0; made < bytes; made += blockSize) {
        auto* b = static_cast<unsigned char*>(detail::PoolAllocate(blockSize, detail::PoolArena::kPhysics));
        std::memset(b, mark, blockSize);
        blocks.push_back(b);
    }
    return blocks;
}

void Release(std::vector<unsigned char*>& blocks, std::size_t blockSize) {
    for (unsigned char* b : blocks) {
        detail::PoolFree(b, blockSize, detail::PoolArena::kPhysics);
    }
    blocks.clear();
}

// A scene's worth freed is what the next one is made of; a trim gives back only wholly free chunks
// beyond the bound, and the blocks still in use keep their bytes.
TEST(ObjectPool, FreedChunksAreReusedAndTrimmedOnlyBeyondTheBound) {
    if (!PoolInUse()) {
        GTEST_SKIP() << "the pool is bypassed in this build";
    }
    constexpr std::size_t kBlock = 512;
    constexpr auto kArena = detail::PoolArena::kPhysics;
    detail::PoolTrim(kArena, 0);
    const std::size_t start = detail::PoolUsageOf(kArena).chunks;
    std::vector<unsigned char*> scene = Fill(48 * kMiB, kBlock, 1);
    std::vector<unsigned char*> kept = Fill(kMiB, kBlock, 2);  // in chunks after the scene's
    const std::size_t grown = detail::PoolUsageOf(kArena).chunks;
    EXPECT_GE(grown, start + 24);

    Release(scene, kBlock);
    detail::PoolTrim(kArena, 64 * kMiB);  // within the bound asked for: nothing goes
    EXPECT_EQ(detail::PoolUsageOf(kArena).chunks, grown);
    scene = Fill(48 * kMiB, kBlock, 3);
    EXPECT_EQ(detail::PoolUsageOf(kArena).chunks, grown) << "a scene of the same size took new chunks";

    Release(scene, kBlock);
    detail::PoolTrim(kArena, 0);  // the bound is then the 16 MiB floor
    const std::size_t trimmed = detail::PoolUsageOf(kArena).chunks;
    EXPECT_LT(trimmed, grown);
    EXPECT_GE((trimmed - start) * kChunkBytes, detail::kPoolKeepMin);
    EXPECT_LE((trimmed - start) * kChunkBytes, detail::kPoolKeepMin + 2 * kChunkBytes + kMiB);
    for (unsigned char* b : kept) {
        ASSERT_EQ(b[0], 2);
        ASSERT_EQ(b[kBlock - 1], 2);
    }
    // What stays free still serves, and blocks never overlap the kept ones.
    scene = Fill(48 * kMiB, kBlock, 4);
    for (unsigned char* b : kept) {
        ASSERT_EQ(b[kBlock / 2], 2);
    }
    Release(scene, kBlock);
    Release(kept, kBlock);
    detail::PoolTrim(kArena, 0);
}

// A scene made in memory the last one freed lies in the order it is made, whatever order the last
// one's blocks went back in: a walk over it in creation order then reads memory front to back. A
// chunk still partly in use lends its free blocks first, so that the others empty.
TEST(ObjectPool, ASceneMadeAfterAnotherWentLiesInTheOrderItIsMade) {
    if (!PoolInUse()) {
        GTEST_SKIP() << "the pool is bypassed in this build";
    }
    constexpr auto kArena = detail::PoolArena::kPhysics;
    // One object's parts: sizes of several classes, made together.
    const std::size_t parts[] = {192, 32, 224, 96, 160, 16};
    auto make = [&](std::vector<Block>& out, int objects) {
        for (int i = 0; i < objects; ++i) {
            for (std::size_t size : parts) {
                out.push_back({static_cast<unsigned char*>(detail::PoolAllocate(size, kArena)), size});
            }
        }
    };
    struct Case {
        const char* name;
        bool reversed;  // freed last to first, else every other block first
    };
    for (const Case c : {Case{"freed back to front", true}, Case{"freed in two sweeps", false}}) {
        std::vector<Block> scene;
        make(scene, 20000);  // about 14 chunks
        const std::size_t held = detail::PoolUsageOf(kArena).chunks;
        std::vector<std::size_t> order(scene.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            order[i] = c.reversed
                           ? order.size() - 1 - i
                           : (i < (order.size() + 1) / 2 ? 2 * i : 2 * (i - (order.size() + 1) / 2) + 1);
        }
        for (std::size_t i : order) {
            detail::PoolFree(scene[i].at, scene[i].size, kArena);
        }
        scene.clear();
        make(scene, 20000);
        EXPECT_EQ(detail::PoolUsageOf(kArena).chunks, held) << c.name;
        // Within each chunk, every block comes after the one made before it.
        std::size_t backwards = 0;
        for (std::size_t i = 1; i < scene.size(); ++i) {
            const auto here = reinterpret_cast<std::uintptr_t>(scene[i].at);
            const auto before = reinterpret_cast<std::uintptr_t>(scene[i - 1].at);
            if (here / kChunkBytes == before / kChunkBytes && here < before + scene[i - 1].size) {
                ++backwards;
            }
        }
        EXPECT_EQ(backwards, 0u) << c.name;
        // Every other object back: new objects of the same parts take the freed blocks, no fresh memory.
        for (std::size_t i = 0; i < scene.size(); ++i) {
            if (i / std::size(parts) % 2 == 0) {
                detail::PoolFree(scene[i].at, scene[i].size, kArena);
                scene[i].at = nullptr;
            }
        }
        const std::size_t carved = detail::PoolUsageOf(kArena).chunks;
        std::vector<Block> refill;
        make(refill, 10000);
        EXPECT_EQ(detail::PoolUsageOf(kArena).chunks, carved) << c.name;
        for (const Block& b : scene) {
            detail::PoolFree(b.at, b.size, kArena);
        }
        for (const Block& b : refill) {
            detail::PoolFree(b.at, b.size, kArena);
        }
    }
    detail::PoolTrim(kArena, 0);
}

// Reloading a level reuses what the level before left; a smaller level after a large one gives
// the difference back once its load is over.
class PoolAcrossLoads : public EngineFixture {
protected:
    PoolAcrossLoads() {
        auto level = [](int count) {
            return [count](Scene&) {
                for (int i = 0; i < count; ++i) {
                    SceneObject& o = SceneObject::Create("Piece");
                    SceneObject::Create("Detail", &o.transform());
                }
                return true;
            };
        };
        SceneManager::SetBuildList({{"Large", "", level(40000)}, {"Small", "", level(100)}});
    }
    void Load(int index) {
        SceneManager::LoadScene(index);
        Frame();
    }
    static std::size_t Chunks() { return detail::PoolUsageOf(detail::PoolArena::kObjects).chunks; }
};

TEST_F(PoolAcrossLoads, AReloadTakesNoNewMemoryAndASmallerLevelGivesItBack) {
    if (!PoolInUse()) {
        GTEST_SKIP() << "the pool is bypassed in this build";
    }
    Load(0);
    Load(0);  // the first reload holds two levels at once, for a moment
    const std::size_t twoLevels = Chunks();
    for (int i = 0; i < 3; ++i) {
        Load(0);
        EXPECT_EQ(Chunks(), twoLevels) << "reload " << i;
    }
    Load(1);
    EXPECT_LT(Chunks(), twoLevels);
    EXPECT_LE(Chunks() * kChunkBytes, detail::PoolUsageOf(detail::PoolArena::kObjects).liveBytes +
                                          detail::kPoolKeepMin + 2 * kChunkBytes);
}

// The engine's teardown walks ask for the memory from one root to the next, which holds a root's
// parts only if each reloaded root is made before its parts and the next root after them.
TEST_F(PoolAcrossLoads, AReloadedLevelLiesRootByRootEachBeforeItsParts) {
    if (!PoolInUse()) {
        GTEST_SKIP() << "the pool is bypassed in this build";
    }
    for (int i = 0; i < 3; ++i) {
        Load(0);
    }
    const auto roots = SceneManager::GetActiveScene().roots();
    ASSERT_EQ(roots.size(), 40000u);
    std::vector<const void*> parts;
    auto collect = [&parts](const SceneObject& o, auto& self) -> void {
        parts.push_back(o.components().data());
        for (const auto& c : o.components()) {
            parts.push_back(c.get());
        }
        if (!o.children().empty()) {
            parts.push_back(o.children().data());
        }
        for (const auto& child : o.children()) {
            parts.push_back(child.get());
            self(*child, self);
        }
    };
    // Roots made in a chunk the scene before still partly held take its freed blocks, in the order
    // they went back: a chunk or two of the level's twenty may lie out of order, no more.
    std::size_t outside = 0;
    for (std::size_t i = 0; i + 1 < roots.size(); ++i) {
        const auto from = reinterpret_cast<std::uintptr_t>(roots[i].get());
        const auto to = reinterpret_cast<std::uintptr_t>(roots[i + 1].get());
        parts.clear();
        collect(*roots[i], collect);
        for (const void* part : parts) {
            const auto at = reinterpret_cast<std::uintptr_t>(part);
            if (at <= from || at >= to) {
                ++outside;
                break;
            }
        }
    }
    EXPECT_LE(outside, roots.size() / 10);
}

}  // namespace
}  // namespace canopy::testing
