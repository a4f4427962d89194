#include "quorvel_tools/core/extensions/time_x.h"

#include "platform/core/time.h"
#include "platform/math/mathf.h"

namespace QuorvelTools::Core::Extensions {

bool TimeX::IsTimeUp(float startTime, float duration) {
    return canopy::Time::time() - startTime >= duration;
}

float TimeX::TimeProgression(float startTime, float duration) {
    const float elapsed = canopy::Time::time() - startTime;
    if (duration == 0.0f) {
        // Dividing would give NaN at the start moment and an infinity after it.
        return elapsed >= 0.0f ? 1.0f : 0.0f;
    }
    return canopy::Mathf::Clamp01(elapsed / duration);
}

}  // namespace QuorvelTools::Core::Extensions
