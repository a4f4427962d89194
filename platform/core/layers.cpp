/*
 * Keeps one process-wide table of 32 layer names, made on first use, which SetLayerName edits and
 * the lookups read, so a mask built by name reflects the names at that moment.
 */
#include "platform/core/layers.h"

#include <array>

namespace canopy {
namespace {

std::array<std::string, LayerMask::kLayerCount>& Names() {
    static std::array<std::string, LayerMask::kLayerCount> names = [] {
        std::array<std::string, LayerMask::kLayerCount> n{};
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        n[8] = "Character";
        return n;
    }();
    return names;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    const auto& names = Names();
    for (int i = 0; i < kLayerCount; ++i) {
        // Unnamed slots hold empty strings; without the first test an empty name would match one,
        // slot 3 at start.
        if (!names[i].empty() && names[i] == name) {
            return i;
        }
    }
    return -1;
}

const std::string& LayerMask::LayerToName(int layer) {
    static const std::string empty;
    if (layer < 0 || layer >= kLayerCount) {
        return empty;
    }
    // The reference is to the slot itself, so a later SetLayerName changes what its holder reads.
    return Names()[layer];
}

bool LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= kLayerCount) {
        return false;
    }
    Names()[layer] = std::move(name);
    return true;
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t bits = 0;
    for (std::string_view n : names) {
        const int layer = NameToLayer(n);
        if (layer >= 0) {
            // "UI" and "Character" give 1<<5 | 1<<8 = 0x120.
            bits |= 1u << layer;
        }
    }
    return LayerMask(bits);
}

}  // namespace canopy
