#pragma once
// GameSettings: the player's sound and vibration switches. They live in the preference store, so
// a choice made on the pause screen holds for every later run, and are applied to the engine's
// audio mute and haptics. Both are on until the player turns them off; a stored value that is not
// 0 or 1 counts as on.

#include <string_view>

class GameSettings {
public:
    static constexpr std::string_view kSoundKey = "SoundOn";
    static constexpr std::string_view kVibrationKey = "VibrationOn";

    [[nodiscard]] static bool SoundOn();
    [[nodiscard]] static bool VibrationOn();
    // Store the choice, write the preferences at once (a phone app may be killed at any moment)
    // and apply it.
    static void SetSoundOn(bool on);
    static void SetVibrationOn(bool on);
    // Applies the stored choices; called as each attempt begins.
    static void Apply();
};
