/*
 * Offsets a rectangle's position by two random draws, kept in separate statements so that x takes
 * its number from the generator first.
 */
#include "quorvel_tools/core/extensions/rect_x.h"

#include "platform/math/random.h"

namespace QuorvelTools::Core::Extensions {

canopy::Vector2 RectX::GetRandomPosition(canopy::Rect rect) {
    const float x = rect.x + canopy::Random::Range(-rect.width / 2.0f, rect.width / 2.0f);
    const float y = rect.y + canopy::Random::Range(-rect.height / 2.0f, rect.height / 2.0f);
    return {x, y};
}

}  // namespace QuorvelTools::Core::Extensions
