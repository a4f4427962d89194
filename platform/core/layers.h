#pragma once
// The 32 named layers of a project. "Default" (0), "Ignore Raycast" (2), "UI" (5) and "Character"
// (8) exist in every project; other slots are named by the project's content.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace canopy {

class LayerMask {
public:
    static constexpr int kLayerCount = 32;
    static constexpr int Default = 0;
    static constexpr int IgnoreRaycast = 2;
    static constexpr int UI = 5;
    static constexpr int Character = 8;

    constexpr LayerMask() = default;
    constexpr LayerMask(std::uint32_t bits) : value_(bits) {}
    [[nodiscard]] constexpr std::uint32_t value() const { return value_; }
    [[nodiscard]] constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < kLayerCount && (value_ >> layer) & 1u;
    }
    constexpr operator std::uint32_t() const { return value_; }

    // -1 for an unknown name.
    [[nodiscard]] static int NameToLayer(std::string_view name);
    // "" for an unnamed slot or an index out of range.
    [[nodiscard]] static const std::string& LayerToName(int layer);
    // Names a slot (project set-up). Returns false for an index out of range.
    static bool SetLayerName(int layer, std::string name);
    // The mask of the named layers; unknown names are left out.
    [[nodiscard]] static LayerMask GetMask(std::initializer_list<std::string_view> names);
    // Every layer but "Ignore Raycast": what ray casts use unless given a mask.
    static constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << IgnoreRaycast);
    static constexpr std::uint32_t kEverything = ~0u;

private:
    std::uint32_t value_ = 0;
};

}  // namespace canopy
