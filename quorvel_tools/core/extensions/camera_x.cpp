#include "quorvel_tools/core/extensions/camera_x.h"

#include <cstdint>
#include <optional>

#include "platform/core/layers.h"
#include "platform/core/log.h"

namespace QuorvelTools::Core::Extensions {
namespace {

std::uint32_t Bits(int layerMask) {
    return static_cast<std::uint32_t>(layerMask);
}

// The mask of a named layer. An unknown name is -1, which as a shift count would silently mean
// layer 31, so it is refused instead.
std::optional<int> MaskOf(std::string_view layer) {
    const int index = canopy::LayerMask::NameToLayer(layer);
    if (index < 0) {
        canopy::Log::Error("[CameraX] Unknown layer \"{}\": the camera's culling mask is left as it is",
                           layer);
        return std::nullopt;
    }
    return static_cast<int>(1u << static_cast<unsigned>(index));
}

}  // namespace

void CameraX::LayerCullingShow(canopy::Camera& cam, int layerMask) {
    cam.SetCullingMask(cam.cullingMask().value() | Bits(layerMask));
}

void CameraX::LayerCullingHide(canopy::Camera& cam, int layerMask) {
    cam.SetCullingMask(cam.cullingMask().value() & ~Bits(layerMask));
}

bool CameraX::LayerCullingIncludes(const canopy::Camera& cam, int layerMask) {
    // Tested as bits: as a signed "> 0" a shared layer 31 alone would read as negative, not included.
    return (cam.cullingMask().value() & Bits(layerMask)) != 0;
}

void CameraX::LayerCullingShow(canopy::Camera& cam, std::string_view layer) {
    if (const auto mask = MaskOf(layer)) {
        LayerCullingShow(cam, *mask);
    }
}

void CameraX::LayerCullingHide(canopy::Camera& cam, std::string_view layer) {
    if (const auto mask = MaskOf(layer)) {
        LayerCullingHide(cam, *mask);
    }
}

bool CameraX::LayerCullingIncludes(const canopy::Camera& cam, std::string_view layer) {
    const auto mask = MaskOf(layer);
    return mask && LayerCullingIncludes(cam, *mask);
}

}  // namespace QuorvelTools::Core::Extensions
