#include "game/game_settings.h"

#include "platform/audio/audio_player.h"
#include "platform/core/preferences.h"
#include "platform/services/haptics.h"

namespace {

bool Read(std::string_view key) {
    return canopy::Preferences::GetInt(key, 1) != 0;
}

void Write(std::string_view key, bool on) {
    canopy::Preferences::SetInt(key, on ? 1 : 0);
    // A store that cannot be written says so in the log; the choice still holds for this run.
    (void)canopy::Preferences::Save();
}

}  // namespace

bool GameSettings::SoundOn() {
    return Read(kSoundKey);
}

bool GameSettings::VibrationOn() {
    return Read(kVibrationKey);
}

void GameSettings::SetSoundOn(bool on) {
    Write(kSoundKey, on);
    canopy::AudioPlayer::SetMuted(!on);
}

void GameSettings::SetVibrationOn(bool on) {
    Write(kVibrationKey, on);
    canopy::Haptics::SetEnabled(on);
}

void GameSettings::Apply() {
    canopy::AudioPlayer::SetMuted(!SoundOn());
    canopy::Haptics::SetEnabled(VibrationOn());
}
