#pragma once
// AudioPlayer: plays the effect sets' sounds through SDL's own audio. The app opens it; headless
// runs never do, and stay silent. Every "sounds/NAME.wav" under the content folder is read and
// converted to the device's format when the player opens, so a play never touches the disk; a
// sound effect named NAME (ignoring case) plays that file, mixed on up to kVoices voices.
//
// A missing sound is reported once per name; no audio device is not an error (the game plays
// silently, as it does on a muted phone).

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/engine_module.h"
#include "platform/core/event.h"

namespace canopy {

class AudioPlayer final : public EngineModule {
public:
    static constexpr int kVoices = 16;

    AudioPlayer() = default;
    ~AudioPlayer() override;
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Opens the default device and loads the sounds; false (with `error`) when there is no audio.
    bool Open(std::string& error);
    void Close();
    [[nodiscard]] bool isOpen() const { return device_ != 0; }

    // Starts a sound by name at a volume 0..1; false when there is no such sound.
    bool Play(const std::string& name, float volume = 1.0f);
    [[nodiscard]] int clipCount() const { return static_cast<int>(clips_.size()); }
    [[nodiscard]] int playingCount() const;

    // The game's sound switch, for the whole process: muted, nothing starts and what plays falls
    // silent at once (the mixing thread reads it too).
    static void SetMuted(bool muted);
    [[nodiscard]] static bool isMuted();

private:
    struct Clip {
        std::string name;                // lower case, without ".wav"
        std::vector<std::int16_t> data;  // interleaved, in the device's format
    };
    struct Voice {
        const Clip* clip = nullptr;
        std::size_t position = 0;
        float gain = 1.0f;
    };
    static void Callback(void* self, std::uint8_t* stream, int length);
    void Mix(std::int16_t* out, std::size_t samples);
    void LoadClips();

    std::uint32_t device_ = 0;
    int channels_ = 2;
    int frequency_ = 44100;
    std::uint16_t format_ = 0;
    bool audioStarted_ = false;
    std::vector<Clip> clips_;
    std::array<Voice, kVoices> voices_{};
    std::vector<std::string> missing_;
    ScopedConnection played_;
    static inline std::atomic<bool> s_muted{false};
};

}  // namespace canopy
