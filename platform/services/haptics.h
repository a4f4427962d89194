#pragma once
// Haptics: the device's vibration service. There is no vibration motor on the desktop or headless
// builds: initialisation and pulses are recorded so that the game flow and tests can rely on them.

namespace canopy {

class Haptics {
public:
    // Idempotent: a second call keeps the service as it is.
    static void Initialize();
    [[nodiscard]] static bool isInitialized();
    // A pulse; ignored (and not counted) before Initialize.
    static void Play(float intensity = 1.0f, float duration = 0.0f);
    [[nodiscard]] static int pulseCount();
    // The player's vibration switch (on at start): off, pulses are ignored and not counted.
    static void SetEnabled(bool enabled);
    [[nodiscard]] static bool isEnabled();
};

}  // namespace canopy
