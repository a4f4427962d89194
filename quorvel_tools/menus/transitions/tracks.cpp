/*
 * Multiplies a vector by a rectangle's current size, axis by axis: (0.5, -1) on 200 by 100 gives
 * (100, -100).
 */
#include "quorvel_tools/menus/transitions/tracks.h"

namespace QuorvelTools::Menus::Transitions::Detail {

canopy::Vector2 InUnitsOf(const canopy::RectTransform& rect, canopy::Vector2 v) {
    const canopy::Vector2 size = rect.rect().size();
    return {v.x * size.x, v.y * size.y};
}

}  // namespace QuorvelTools::Menus::Transitions::Detail
