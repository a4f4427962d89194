#include "platform/core/object_pool.h"

#include <algorithm>
#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "platform/core/pool_trim.h"

#if defined(__SANITIZE_ADDRESS__)
#define CANOPY_POOL_BYPASS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CANOPY_POOL_BYPASS 1
#endif
#endif

namespace canopy::detail {
namespace {

#ifdef CANOPY_POOL_BYPASS
constexpr bool kBypass = true;
#else
constexpr bool kBypass = false;
#endif

constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = kPoolMaxBlock / kGrain;
constexpr std::size_t kChunk = 2 * 1024 * 1024;  // a huge page on x86-64 and arm64
// An arena's chunks from this one on (past 16 MiB) ask to be huge pages (pool_trim.h says why).
constexpr std::size_t kHugeFromChunk = 8;

// At the start of every chunk, which is aligned to its size: a block finds its chunk by its address.
struct ChunkHead {
    ChunkHead* next = nullptr;
    std::size_t live = 0;  // blocks of it handed out and not freed
    bool mapped = false;   // from mmap, else from the global allocator
    bool leaving = false;  // being given back by PoolTrim
};
constexpr std::size_t kHeadRoom = 64;  // a cache line of its own, so blocks keep their alignment
static_assert(sizeof(ChunkHead) <= kHeadRoom);

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    FreeBlock* heads[kClasses] = {};
    char* cursor = nullptr;  // the unused rest of the newest chunk
    char* end = nullptr;
    ChunkHead* chunks = nullptr;
    std::size_t chunkCount = 0;
    std::size_t liveBytes = 0;
    std::uint64_t handedOut = 0;
};

// Plain data, set up before any code runs and never torn down: objects of static storage may be
// freed after this file's statics would have gone.
constinit Pool g_pools[2];

Pool& ThePool(PoolArena arena) {
    return g_pools[static_cast<std::size_t>(arena)];
}

ChunkHead* HeadOf(const void* block) {
    return reinterpret_cast<ChunkHead*>(reinterpret_cast<std::uintptr_t>(block) &
                                        ~(std::uintptr_t{kChunk} - 1));
}

ChunkHead* NewChunk([[maybe_unused]] bool huge) {
#if defined(__linux__)
    // Reserved twice as large and trimmed to an aligned chunk.
    void* span = mmap(nullptr, 2 * kChunk, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (span != MAP_FAILED) {
        const auto start = reinterpret_cast<std::uintptr_t>(span);
        const std::uintptr_t aligned = (start + kChunk - 1) & ~(std::uintptr_t{kChunk} - 1);
        if (aligned > start) {
            munmap(span, aligned - start);
        }
        munmap(reinterpret_cast<void*>(aligned + kChunk), start + kChunk - aligned);
#if defined(MADV_HUGEPAGE)
        if (huge) {
            madvise(reinterpret_cast<void*>(aligned), kChunk,
                    MADV_HUGEPAGE);  // a hint: refused, it still works
        }
#endif
        auto* head = new (reinterpret_cast<void*>(aligned)) ChunkHead;
        head->mapped = true;
        return head;
    }
#endif
    return new (::operator new (kChunk, std::align_val_t{kChunk})) ChunkHead;
}

void FreeChunk(ChunkHead* head) noexcept {
#if defined(__linux__)
    if (head->mapped) {
        munmap(head, kChunk);
        return;
    }
#endif
    ::operator delete (static_cast<void*>(head), std::align_val_t{kChunk});
}

std::size_t ClassOf(std::size_t size) {
    return (size + kGrain - 1) / kGrain - 1;  // size 1..16 -> 0, 17..32 -> 1, ...
}

}  // namespace

void* PoolAllocate(std::size_t size, PoolArena arena) {
    if (kBypass || size == 0 || size > kPoolMaxBlock) {
        return ::operator new(size ? size : 1);
    }
    Pool& pool = ThePool(arena);
    ++pool.handedOut;  // the global allocator's blocks are counted where they are made
    const std::size_t k = ClassOf(size);
    const std::size_t bytes = (k + 1) * kGrain;
    pool.liveBytes += bytes;
    if (FreeBlock* b = pool.heads[k]) {
        pool.heads[k] = b->next;
        ++HeadOf(b)->live;
        return b;
    }
    if (static_cast<std::size_t>(pool.end - pool.cursor) < bytes) {
        // The rest of the old chunk stays unused: less than one block's worth per chunk.
        ChunkHead* head = NewChunk(pool.chunkCount >= kHugeFromChunk);
        head->next = pool.chunks;
        pool.chunks = head;
        ++pool.chunkCount;
        pool.cursor = reinterpret_cast<char*>(head) + kHeadRoom;
        pool.end = reinterpret_cast<char*>(head) + kChunk;
    }
    void* block = pool.cursor;
    pool.cursor += bytes;
    ++HeadOf(block)->live;
    return block;
}

void PoolFree(void* block, std::size_t size, PoolArena arena) noexcept {
    if (!block) {
        return;
    }
    if (kBypass || size == 0 || size > kPoolMaxBlock) {
        ::operator delete(block);
        return;
    }
    Pool& pool = ThePool(arena);
    const std::size_t k = ClassOf(size);
    pool.liveBytes -= (k + 1) * kGrain;
    --HeadOf(block)->live;
    auto* b = static_cast<FreeBlock*>(block);
    b->next = pool.heads[k];
    pool.heads[k] = b;
}

std::uint64_t PoolAllocationCount() noexcept {
    return ThePool(PoolArena::kObjects).handedOut + ThePool(PoolArena::kPhysics).handedOut;
}

PoolUsage PoolUsageOf(PoolArena arena) noexcept {
    const Pool& pool = ThePool(arena);
    return {pool.chunkCount, pool.liveBytes};
}

void PoolTrim(PoolArena arena, std::size_t keepFree) noexcept {
    Pool& pool = ThePool(arena);
    // A quarter over what is in use: the chunks' unused ends and the blocks that outlive scenes
    // must not make a reload of the same level give back what it takes again next time.
    const std::size_t keep = std::max({keepFree, pool.liveBytes + pool.liveBytes / 4, kPoolKeepMin});
    const std::size_t held = pool.chunkCount * kChunk;
    if (held <= pool.liveBytes + keep) {
        return;
    }
    // Wholly free chunks go, the newest first (but not the one still being carved), until what
    // stays free is within the bound.
    std::size_t excess = held - pool.liveBytes - keep;
    const ChunkHead* carving = pool.cursor ? HeadOf(pool.cursor - 1) : nullptr;
    std::size_t leaving = 0;
    for (ChunkHead* c = pool.chunks; c && excess >= kChunk; c = c->next) {
        if (c->live == 0 && c != carving) {
            c->leaving = true;
            excess -= kChunk;
            ++leaving;
        }
    }
    if (leaving == 0) {
        return;
    }
    // Their blocks leave the free lists first.
    for (FreeBlock*& head : pool.heads) {
        FreeBlock** link = &head;
        while (FreeBlock* b = *link) {
            if (HeadOf(b)->leaving) {
                *link = b->next;
            } else {
                link = &b->next;
            }
        }
    }
    ChunkHead** link = &pool.chunks;
    while (ChunkHead* c = *link) {
        if (c->leaving) {
            *link = c->next;
            FreeChunk(c);
            --pool.chunkCount;
        } else {
            link = &c->next;
        }
    }
}

void PoolTrim() noexcept {
    PoolTrim(PoolArena::kObjects, 0);
    PoolTrim(PoolArena::kPhysics, 0);
}

}  // namespace canopy::detail
