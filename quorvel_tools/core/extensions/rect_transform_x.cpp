/*
 * Left and bottom go into the minimum offset as given, right and top into the maximum offset
 * negated, so a positive distance moves an edge inwards: SetRight with 10 stores x = -10.
 */
#include "quorvel_tools/core/extensions/rect_transform_x.h"

namespace QuorvelTools::Core::Extensions {

void RectTransformX::SetLeft(canopy::RectTransform& rt, float left) {
    rt.SetOffsetMin({left, rt.offsetMin().y});
}

void RectTransformX::SetRight(canopy::RectTransform& rt, float right) {
    rt.SetOffsetMax({-right, rt.offsetMax().y});
}

void RectTransformX::SetTop(canopy::RectTransform& rt, float top) {
    rt.SetOffsetMax({rt.offsetMax().x, -top});
}

void RectTransformX::SetBottom(canopy::RectTransform& rt, float bottom) {
    rt.SetOffsetMin({rt.offsetMin().x, bottom});
}

}  // namespace QuorvelTools::Core::Extensions
