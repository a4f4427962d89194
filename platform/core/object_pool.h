#pragma once
// Size-class free lists for the engine's many small, short-lived blocks: scene objects and their
// components (Object's own operator new) and the physics world's per-collider and per-body state.
//
// A scene is thousands of such blocks made together and freed together. Freed to malloc, each
// block is merged with its free neighbours and its neighbours unlinked from bins spread over the
// heap: a whole scene's unload then costs a cache miss or more per block, a cost that grows with the
// heap. Here a freed block goes to the head of its chunk's list for its size, written where it
// already is, and a chunk whose blocks have all come back is carved again from its start. Blocks are
// carved from 2 MiB chunks that are kept for the next scene, up to a bound, and past an arena's first
// 16 MiB ask to be huge pages (pool_trim.h). A scene made after another has gone is thus laid out in
// the order it is made, each object beside its parts, as the first one was.
//
// Main thread only, as everything the engine owns. Under AddressSanitizer every block comes from
// the global allocator instead, so that a use after free is still caught.

#include <cstddef>
#include <cstdint>

namespace canopy::detail {

// Blocks above this size go to the global allocator.
inline constexpr std::size_t kPoolMaxBlock = 1024;

// Each arena has free lists and chunks of its own. Physics keeps its library's many blocks apart,
// so that a scene's objects lie as densely as they were made and a sweep over them reads less.
enum class PoolArena : unsigned char { kObjects, kPhysics };

[[nodiscard]] void* PoolAllocate(std::size_t size, PoolArena arena = PoolArena::kObjects);
// `size` and `arena` are those the block was asked for with.
void PoolFree(void* block, std::size_t size, PoolArena arena = PoolArena::kObjects) noexcept;

// Blocks handed out by the pool since the process started (the allocation figures count them).
[[nodiscard]] std::uint64_t PoolAllocationCount() noexcept;

// A standard allocator on the pool, for the small arrays that come and go with each scene object
// (its components, its children): made beside the objects they list, they are read in the same
// sweep of memory when a scene is walked or torn down.
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() noexcept = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>& /*other*/) noexcept {}  // implicit, as allocators convert
    [[nodiscard]] T* allocate(std::size_t n) { return static_cast<T*>(PoolAllocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { PoolFree(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PoolAllocator<U>& /*other*/) const noexcept {
        return true;
    }
};

}  // namespace canopy::detail
