/*
 * Supplies the clock and curve lookup shared by the timed plays, and registers their base type
 * without fields.
 */
#include "quorvel_tools/menus/transitions/transition.h"

#include "platform/content/type_registry.h"
#include "platform/core/time.h"

namespace QuorvelTools::Menus::Transitions {

CANOPY_REGISTER_TYPE(Transition, "Transition") {}

namespace Detail {

double Now() {
    return canopy::Time::realtimeSinceStartupAsDouble();
}

// The result is not clamped here; without keys, t = 0.4 gives 0.4.
float Factor(const canopy::AnimationCurve& curve, float t) {
    return curve.length() > 0 ? curve.Evaluate(t) : t;
}

}  // namespace Detail

}  // namespace QuorvelTools::Menus::Transitions
