/*
 * Times frames by the steady clock; the first call has no earlier reading, so it returns zero.
 */
#include "platform/core/clock.h"

namespace canopy {

double SystemClock::NextFrameSeconds() {
    const auto now = std::chrono::steady_clock::now();
    if (!started_) {
        started_ = true;
        last_ = now;
        return 0.0;
    }
    const double seconds = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return seconds;
}

}  // namespace canopy
