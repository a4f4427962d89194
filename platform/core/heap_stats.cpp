#include "platform/core/heap_stats.h"

#include <malloc.h>

namespace canopy {

std::size_t HeapInUseBytes() noexcept {
#ifdef __EMSCRIPTEN__
    // emscripten's dlmalloc has the older mallinfo only; its int fields fit a wasm32 heap.
    return static_cast<std::size_t>(mallinfo().uordblks);
#else
    return mallinfo2().uordblks;
#endif
}

}  // namespace canopy
