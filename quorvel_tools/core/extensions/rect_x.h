#pragma once

#include "platform/math/rect.h"
#include "platform/math/vector2.h"

namespace QuorvelTools::Core::Extensions {

/// Random points about a rectangle.
class RectX {
public:
    RectX() = delete;

    /// (rect.x, rect.y) plus a draw from [-width/2, width/2] and then one from [-height/2,
    /// height/2]: a point of a rectangle of the same size centred on the rectangle's position.
    [[nodiscard]] static canopy::Vector2 GetRandomPosition(canopy::Rect rect);
};

}  // namespace QuorvelTools::Core::Extensions
