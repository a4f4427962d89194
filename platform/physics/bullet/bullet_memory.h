#pragma once
// Bullet's blocks (collision objects, shapes, broadphase proxies, tree nodes) come from the engine
// pool's physics arena instead of malloc. A scene's static colliders make and free them by the
// hundred thousand; pooled, they lie together in huge pages, apart from the scene objects, and a
// scene's unload frees them without malloc merging each with its neighbours.

#include <cstddef>

namespace canopy::detail {

// Bullet's allocator hook. Installed once, before the first Bullet block is made: a block must go
// back to the allocator that made it.
void RouteBulletMemory() noexcept;

// What the hook calls: a block of `size` bytes aligned to `alignment` (at least 16, as Bullet's
// vector types need), and its release. Each block carries its size and alignment just before it,
// as Bullet's free passes the pointer alone.
[[nodiscard]] void* BulletAllocate(std::size_t size, int alignment);
void BulletFree(void* block) noexcept;

}  // namespace canopy::detail
