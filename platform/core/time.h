#pragma once
// Time of the current engine: game time (scaled by the time scale) and real time (unscaled).
// Inside FixedUpdate and the physics step, deltaTime() is the fixed step.

#include <cstdint>

namespace canopy {

class Time {
public:
    [[nodiscard]] static float deltaTime();
    [[nodiscard]] static float unscaledDeltaTime();
    // Game time since start, at the start of this frame (or of this fixed step).
    [[nodiscard]] static float time();
    [[nodiscard]] static double timeAsDouble();
    [[nodiscard]] static float unscaledTime();
    [[nodiscard]] static float realtimeSinceStartup();
    [[nodiscard]] static double realtimeSinceStartupAsDouble();
    [[nodiscard]] static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    [[nodiscard]] static float fixedTime();
    [[nodiscard]] static float timeScale();
    static void SetTimeScale(float scale);
    // The longest game-time step one frame may take, so a stall cannot snowball physics steps.
    [[nodiscard]] static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    [[nodiscard]] static std::int64_t frameCount();
    [[nodiscard]] static bool inFixedTimeStep();
};

}  // namespace canopy
