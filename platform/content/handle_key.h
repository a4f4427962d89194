#pragma once
// One number for an object handle, to key the maps that copying and writing keep per object.

#include <cstdint>

#include "platform/core/object.h"

namespace canopy {

inline std::uint64_t HandleKey(ObjectHandle h) {
    return (std::uint64_t{h.slot} << 32) | h.generation;
}

}  // namespace canopy
