#pragma once

#include <string_view>

#include "platform/camera/camera.h"

namespace QuorvelTools::Core::Extensions {

/// Showing, hiding and testing layers in a camera's culling mask, by mask or by layer name.
class CameraX {
public:
    CameraX() = delete;

    /// culling mask |= layerMask.
    static void LayerCullingShow(canopy::Camera& cam, int layerMask);
    /// culling mask &= ~layerMask.
    static void LayerCullingHide(canopy::Camera& cam, int layerMask);
    /// True when the culling mask shares a layer with layerMask (layer 31 included).
    [[nodiscard]] static bool LayerCullingIncludes(const canopy::Camera& cam, int layerMask);

    ///@{
    /// The same for the one layer of that name. An unknown name logs an error and changes nothing
    /// (Includes answers false).
    static void LayerCullingShow(canopy::Camera& cam, std::string_view layer);
    static void LayerCullingHide(canopy::Camera& cam, std::string_view layer);
    [[nodiscard]] static bool LayerCullingIncludes(const canopy::Camera& cam, std::string_view layer);
    ///@}
};

}  // namespace QuorvelTools::Core::Extensions
