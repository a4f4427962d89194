#pragma once

#include <cstdint>

#include "platform/core/layers.h"

namespace QuorvelTools::Core::Extensions {

/// Layer membership of a 32-bit layer mask.
class LayerMaskX {
public:
    LayerMaskX() = delete;

    /// True when setting bit `layer` (taken modulo 32, as a shift count is) leaves the mask
    /// unchanged: layer 35 reads bit 3, layer -1 bit 31.
    [[nodiscard]] static constexpr bool Contains(canopy::LayerMask layerMask, int layer) {
        const std::uint32_t bit = 1u << (static_cast<unsigned>(layer) & 31u);
        return (layerMask.value() | bit) == layerMask.value();
    }
};

}  // namespace QuorvelTools::Core::Extensions
