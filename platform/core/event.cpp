/*
 * Numbers event listeners from one shared counter.
 */
#include "platform/core/event.h"

namespace canopy::detail {

// The first id is 1, since 0 marks an empty token.
std::uint64_t NextListenerId() {
    static std::uint64_t next = 0;
    return ++next;
}

}  // namespace canopy::detail
