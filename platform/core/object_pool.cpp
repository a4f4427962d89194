#include "platform/core/object_pool.h"

#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "platform/core/prefetch.h"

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

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    FreeBlock* heads[kClasses] = {};
    char* cursor = nullptr;  // the unused rest of the newest chunk
    char* end = nullptr;
    std::uint64_t handedOut = 0;
};

// Plain data, set up before any code runs and never torn down: objects of static storage may be
// freed after this file's statics would have gone. Their chunks are never freed either.
constinit Pool g_pools[2];

Pool& ThePool(PoolArena arena) {
    return g_pools[static_cast<std::size_t>(arena)];
}

char* NewChunk() {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Reserved twice as large and trimmed to an aligned chunk, which the kernel can then back with
    // one huge page. Without huge pages it is plain memory, faulted in as it is used.
    void* span = mmap(nullptr, 2 * kChunk, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (span != MAP_FAILED) {
        const auto start = reinterpret_cast<std::uintptr_t>(span);
        const std::uintptr_t aligned = (start + kChunk - 1) & ~(std::uintptr_t{kChunk} - 1);
        if (aligned > start) {
            munmap(span, aligned - start);
        }
        munmap(reinterpret_cast<void*>(aligned + kChunk), start + kChunk - aligned);
        auto* chunk = reinterpret_cast<char*>(aligned);
        madvise(chunk, kChunk, MADV_HUGEPAGE);  // a hint: refused, the chunk still works
        return chunk;
    }
#endif
    return static_cast<char*>(::operator new(kChunk));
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
    if (FreeBlock* b = pool.heads[k]) {
        pool.heads[k] = b->next;
        // The next block of this size is wanted soon, and its link with it: a freed scene's
        // blocks are cold by the time the next scene is made.
        Prefetch(b->next);
        return b;
    }
    const std::size_t bytes = (k + 1) * kGrain;
    if (static_cast<std::size_t>(pool.end - pool.cursor) < bytes) {
        // The rest of the old chunk stays unused: less than one block's worth per chunk.
        char* chunk = NewChunk();
        pool.cursor = chunk;
        pool.end = chunk + kChunk;
    }
    void* block = pool.cursor;
    pool.cursor += bytes;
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
    auto* b = static_cast<FreeBlock*>(block);
    b->next = pool.heads[k];
    pool.heads[k] = b;
}

std::uint64_t PoolAllocationCount() noexcept {
    return ThePool(PoolArena::kObjects).handedOut + ThePool(PoolArena::kPhysics).handedOut;
}

}  // namespace canopy::detail
