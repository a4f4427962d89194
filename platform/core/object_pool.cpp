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

struct FreeBlock {
    FreeBlock* next;
};

// At the start of every chunk, which is aligned to its size: a block finds its chunk by its address.
// Each chunk keeps the free lists of its own blocks, so that a chunk whose blocks have all come back
// is known at once and carved again from its start: a scene is then made in address order, each
// object beside its parts and the next object, instead of in the order the last scene's blocks
// happened to be freed (a chain of cold blocks, each read before the next could be found).
struct ChunkHead {
    std::size_t live = 0;  // blocks of it handed out and not freed
    FreeBlock* heads[kClasses] = {};
    // The arena's chunks with free blocks of a class, a list per class (availNext / availPrev).
    ChunkHead* availNext[kClasses] = {};
    ChunkHead* availPrev[kClasses] = {};
    ChunkHead* nextEmpty = nullptr;  // in the arena's list of wholly free chunks
    bool mapped = false;             // from mmap, else from the global allocator
};
// Whole cache lines, so that blocks keep their alignment.
constexpr std::size_t kHeadRoom = (sizeof(ChunkHead) + 63) / 64 * 64;

struct Pool {
    ChunkHead* avail[kClasses] = {};  // chunks with a free block of the class, most recent first
    ChunkHead* empty = nullptr;       // wholly free chunks, waiting to be carved
    ChunkHead* carving = nullptr;     // the chunk `cursor` carves
    char* cursor = nullptr;           // the unused rest of it
    char* end = nullptr;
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

char* FirstBlock(ChunkHead* head) {
    return reinterpret_cast<char*>(head) + kHeadRoom;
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

void LinkAvail(Pool& pool, ChunkHead* c, std::size_t k) {
    c->availPrev[k] = nullptr;
    c->availNext[k] = pool.avail[k];
    if (pool.avail[k]) {
        pool.avail[k]->availPrev[k] = c;
    }
    pool.avail[k] = c;
}

void UnlinkAvail(Pool& pool, ChunkHead* c, std::size_t k) {
    if (c->availPrev[k]) {
        c->availPrev[k]->availNext[k] = c->availNext[k];
    } else {
        pool.avail[k] = c->availNext[k];
    }
    if (c->availNext[k]) {
        c->availNext[k]->availPrev[k] = c->availPrev[k];
    }
    c->availNext[k] = c->availPrev[k] = nullptr;
}

// Every block of `c` has come back: its free lists are dropped and it is carved anew.
void ChunkEmptied(Pool& pool, ChunkHead* c) {
    for (std::size_t k = 0; k < kClasses; ++k) {
        if (c->heads[k]) {
            c->heads[k] = nullptr;
            UnlinkAvail(pool, c, k);
        }
    }
    if (c == pool.carving) {
        pool.cursor = FirstBlock(c);
        return;
    }
    c->nextEmpty = pool.empty;
    pool.empty = c;
}

// The chunk to carve next: a wholly free one if any, else a new one.
void NextCarving(Pool& pool) {
    ChunkHead* c = pool.empty;
    if (c) {
        pool.empty = c->nextEmpty;
        c->nextEmpty = nullptr;
    } else {
        c = NewChunk(pool.chunkCount >= kHugeFromChunk);
        ++pool.chunkCount;
    }
    pool.carving = c;
    pool.cursor = FirstBlock(c);
    pool.end = reinterpret_cast<char*>(c) + kChunk;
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
    // Free blocks of chunks still partly in use go first, so that chunks empty and are carved anew.
    if (ChunkHead* c = pool.avail[k]) {
        FreeBlock* b = c->heads[k];
        c->heads[k] = b->next;
        if (!c->heads[k]) {
            UnlinkAvail(pool, c, k);
        }
        ++c->live;
        return b;
    }
    if (static_cast<std::size_t>(pool.end - pool.cursor) < bytes) {
        // The rest of the old chunk stays unused: less than one block's worth per chunk.
        NextCarving(pool);
    }
    void* block = pool.cursor;
    pool.cursor += bytes;
    ++pool.carving->live;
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
    ChunkHead* c = HeadOf(block);
    if (--c->live == 0) {
        ChunkEmptied(pool, c);  // the block goes with its chunk, unwritten
        return;
    }
    auto* b = static_cast<FreeBlock*>(block);
    b->next = c->heads[k];
    if (!b->next) {
        LinkAvail(pool, c, k);
    }
    c->heads[k] = b;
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
    // Wholly free chunks go (never the one being carved) until what stays free is within the
    // bound; no block of theirs is on a free list.
    std::size_t excess = held - pool.liveBytes - keep;
    while (pool.empty && excess >= kChunk) {
        ChunkHead* c = pool.empty;
        pool.empty = c->nextEmpty;
        FreeChunk(c);
        --pool.chunkCount;
        excess -= kChunk;
    }
}

void PoolTrim() noexcept {
    PoolTrim(PoolArena::kObjects, 0);
    PoolTrim(PoolArena::kPhysics, 0);
}

}  // namespace canopy::detail
