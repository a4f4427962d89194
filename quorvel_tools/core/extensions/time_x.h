#pragma once

namespace QuorvelTools::Core::Extensions {

/// Elapsed-time tests on game time (seconds since start, scaled by the time scale).
class TimeX {
public:
    TimeX() = delete;

    /// Game time - startTime >= duration.
    [[nodiscard]] static bool IsTimeUp(float startTime, float duration);
    /// (game time - startTime) / duration clamped to 0..1. A duration of 0 or less is a step: 0
    /// before startTime + duration, 1 from then on.
    [[nodiscard]] static float TimeProgression(float startTime, float duration);
};

}  // namespace QuorvelTools::Core::Extensions
