/*
 * Derives the lane list from where the pads stand, so the order of the children matters only when
 * two share a row: the later one wins.
 */
#include "hop_level.h"

#include <cmath>

#include "platform/core/transform.h"

namespace TapHopper {

CANOPY_REGISTER_TYPE(HopLevel, "TapHopper.HopLevel") {}

std::vector<int> HopLevel::Lanes() const {
    std::vector<int> lanes;
    const canopy::Transform& root = transform();
    for (int i = 0; i < root.childCount(); ++i) {
        const canopy::Vector3 at = root.GetChild(i).localPosition();
        // Rounding forgives slightly misplaced pads: z 3.9 / 2 = 1.95 becomes row 2, stored at
        // index 1.
        const int row = static_cast<int>(std::lround(at.z / kRowLength));
        if (row < 1) {
            continue;  // the start
        }
        if (static_cast<int>(lanes.size()) < row) {
            lanes.resize(static_cast<std::size_t>(row), 9);
        }
        lanes[static_cast<std::size_t>(row - 1)] = static_cast<int>(std::lround(at.x / kLaneWidth));
    }
    return lanes;
}

}  // namespace TapHopper
