#pragma once

#include "platform/core/rect_transform.h"

namespace QuorvelTools::Core::Extensions {

/// Sets one edge of a UI rectangle, as a distance from its anchors; the other
/// coordinate of that offset is kept.
class RectTransformX {
public:
    RectTransformX() = delete;

    /// Sets the left, right, top or bottom edge to the given distance from the anchors.
    ///@{
    static void SetLeft(canopy::RectTransform& rt, float left);
    static void SetRight(canopy::RectTransform& rt, float right);
    static void SetTop(canopy::RectTransform& rt, float top);
    static void SetBottom(canopy::RectTransform& rt, float bottom);
    ///@}
};

}  // namespace QuorvelTools::Core::Extensions
