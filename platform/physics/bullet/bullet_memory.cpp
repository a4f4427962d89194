#include "platform/physics/bullet/bullet_memory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <new>

#include "platform/core/object_pool.h"

namespace canopy::detail {
namespace {

// Before every block: what its release needs. Its size keeps the block after it 16-aligned, with
// 4-byte sizes (wasm32) as with 8-byte ones.
struct alignas(16) Header {
    std::size_t size;
    std::size_t alignment;
};
constexpr std::size_t kHeader = sizeof(Header);
static_assert(kHeader == 16);

// Small blocks with Bullet's usual alignment fit the pool, whose blocks are 16-aligned.
bool Pooled(std::size_t total, std::size_t alignment) {
    return alignment == kHeader && total <= kPoolMaxBlock;
}

}  // namespace

void RouteBulletMemory() noexcept {
    btAlignedAllocSetCustomAligned(&BulletAllocate, &BulletFree);
}

void* BulletAllocate(std::size_t size, int alignment) {
    // The header takes a whole alignment step, so the block after it keeps the alignment asked for.
    const std::size_t align = std::max(kHeader, static_cast<std::size_t>(std::max(alignment, 1)));
    const std::size_t total = size + align;
    char* start = Pooled(total, align) ? static_cast<char*>(PoolAllocate(total, PoolArena::kPhysics))
                                       : static_cast<char*>(::operator new (total, std::align_val_t{align}));
    char* block = start + align;
    *reinterpret_cast<Header*>(block - kHeader) = {size, align};
    return block;
}

void BulletFree(void* block) noexcept {
    if (!block) {
        return;
    }
    char* at = static_cast<char*>(block);
    const Header h = *reinterpret_cast<const Header*>(at - kHeader);
    const std::size_t total = h.size + h.alignment;
    char* start = at - h.alignment;
    if (Pooled(total, h.alignment)) {
        PoolFree(start, total, PoolArena::kPhysics);
    } else {
        ::operator delete (start, std::align_val_t{h.alignment});
    }
}

}  // namespace canopy::detail
