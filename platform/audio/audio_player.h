#pragma once
// AudioPlayer: plays the effect sets' sounds through SDL's own audio. The app opens it; headless
// runs never do, and stay silent. Every "sounds/NAME.wav" under the content folder is read and
// converted to the device's format when the player opens, so a play never touches the disk; a
// sound effect named NAME (ignoring case) plays that file, mixed on up to kVoices voices.
//
// One-shot sounds play to their end. Looped sounds (an effect with `loop` set) fade in, run until
// their effect player stops them or is destroyed, then fade out; a clip loops on one voice at most,
// so starting a loop that is already sounding (or fading out) just fades it back in, which is how
// the music runs on unbroken across a restart's new scene.
//
// The mix never wraps: a limiter holds its peaks at kCeiling (-1 dBFS) and eases back after.
//
// Two clockings. Device: the device's callback mixes as it asks (lowest latency, real time).
// Frames: every frame mixes exactly its own real time's worth of samples and queues it for the
// device, which waits for them; the stream then follows the engine's clock sample for sample,
// whatever the speed the frames run at (the bot's fixed-step runs, and a capture of them). Its
// first sample is never 0, which tells a capture where the stream starts.
//
// A missing sound is reported once per name; no audio device is not an error (the game plays
// silently, as it does on a muted phone).
//
// Opening takes tens of milliseconds (the driver's probing, every sound converted to the device's
// format), so a start can hand it to a thread of its own: BeginOpen starts it, FinishOpen waits for
// it and makes the sound live, on the main thread. Until then the player is closed.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/engine_module.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

namespace canopy {

class EffectPlayer;

class AudioPlayer final : public EngineModule {
public:
    static constexpr int kVoices = 16;
    static constexpr float kCeiling = 0.8913f;  // -1 dBFS, as a fraction of full scale

    enum class Clocking { Device, Frames };

    AudioPlayer();
    ~AudioPlayer() override;
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Opens the default device and loads the sounds; false (with `error`) when there is no audio.
    bool Open(std::string& error, Clocking clocking = Clocking::Device);
    // Open in two steps: the device and the sounds on a thread (or, where no thread can be made,
    // in FinishOpen), then the rest here. FinishOpen's result is Open's.
    void BeginOpen();
    bool FinishOpen(std::string& error, Clocking clocking = Clocking::Device);
    [[nodiscard]] bool isOpening() const { return opening_ != nullptr; }
    void Close();
    [[nodiscard]] bool isOpen() const { return device_ != 0; }
    [[nodiscard]] Clocking clocking() const { return clocking_; }

    // Starts a sound by name at a volume 0..1; false when there is no such sound.
    bool Play(const std::string& name, float volume = 1.0f);
    // Starts a looped sound, or fades it back in, reaching `volume` after a sixth of `fadeSeconds`
    // (the time its fade out takes). `owner`
    // (may be null) is the effect player whose stop or destruction fades the loop out.
    bool StartLoop(const std::string& name, float volume, float fadeSeconds, EffectPlayer* owner = nullptr);
    // Fades a loop out over `fadeSeconds`; with an owner, only when that owner still holds it.
    void StopLoop(const std::string& name, float fadeSeconds, const EffectPlayer* owner = nullptr);
    [[nodiscard]] bool isLooping(const std::string& name) const;

    // The whole game's sound on or off (the player's preference); fades over a few milliseconds.
    static void SetMuted(bool muted) { s_muted.store(muted); }
    [[nodiscard]] static bool isMuted() { return s_muted.load(); }

    [[nodiscard]] int clipCount() const { return static_cast<int>(clips_.size()); }
    [[nodiscard]] int playingCount() const;
    [[nodiscard]] int frequency() const { return frequency_; }
    [[nodiscard]] int channels() const { return channels_; }
    // Frames clocking: the engine's real time at which the stream began.
    [[nodiscard]] double streamStart() const { return streamStart_; }
    // Frames clocking: sample frames mixed so far, and those the device has taken (the stream's,
    // plus silence when it found nothing queued).
    [[nodiscard]] std::int64_t mixedFrames() const { return mixedFrames_; }
    [[nodiscard]] std::int64_t deviceFrames() const { return deviceFrames_.load(); }
    [[nodiscard]] std::int64_t underrunFrames() const { return underrunFrames_.load(); }

    // Frames clocking: mixes the frame's share of the stream. Both: fades out orphaned loops.
    void OnEndOfFrame() override;

private:
    struct Clip {
        std::string name;                // lower case, without ".wav"
        std::vector<std::int16_t> data;  // interleaved, in the device's format
    };
    struct Voice {
        const Clip* clip = nullptr;
        std::size_t position = 0;
        float gain = 1.0f;    // the play's volume
        float level = 1.0f;   // the fade, 0..1
        float target = 1.0f;  // where the fade goes; a voice fading to 0 ends there
        float step = 0.0f;    // fade change per sample frame
        bool loop = false;
        std::size_t wait = 0;  // sample frames of silence before it starts (Frames clocking)
    };
    // What the main thread keeps of a loop's voice: the player it belongs to.
    struct LoopOwner {
        Ref<EffectPlayer> player;
        bool owned = false;
    };
    // What opening the device gives, made off the main thread: it logs nothing itself, and reads
    // no engine state (the content folder is handed to it).
    struct Opened {
        std::uint32_t device = 0;
        bool started = false;  // the audio subsystem is up and must be shut down again
        int channels = 2;
        int frequency = 44100;
        std::uint16_t format = 0;
        std::vector<Clip> clips;
        std::string error;                // no device: why
        std::vector<std::string> errors;  // sounds that could not be read
        std::string warning;
    };
    struct Opening;
    static int OpenOnThread(void* opening);
    [[nodiscard]] Opened OpenDevice(const std::string& contentRoot);
    [[nodiscard]] Opened TakeOpened();
    static void Callback(void* self, std::uint8_t* stream, int length);
    void DeviceCallback(std::int16_t* out, std::size_t samples);
    void Mix(std::int16_t* out, std::size_t frames);
    static void LoadClips(Opened& opened, const std::string& contentRoot);
    [[nodiscard]] const Clip* Find(const std::string& name);
    // What starting a sound begins with: the clip of that name with the voices locked (the caller
    // unlocks), or nullptr with nothing locked when there is no device or no such sound.
    [[nodiscard]] const Clip* LockForStart(const std::string& name);
    void Lock() const;
    void Unlock() const;
    void Fade(Voice& v, float target, float seconds) const;
    void Queue(const std::int16_t* samples, std::size_t count);
    // Frames clocking: how far into the part of the stream not yet mixed this frame's time lies.
    [[nodiscard]] std::size_t StartDelay() const;

    static inline std::atomic<bool> s_muted{false};

    std::unique_ptr<Opening> opening_;  // BeginOpen's thread, until FinishOpen or Close takes it
    std::uint32_t device_ = 0;
    Clocking clocking_ = Clocking::Device;
    int channels_ = 2;
    int frequency_ = 44100;
    std::uint16_t format_ = 0;
    bool audioStarted_ = false;
    std::vector<Clip> clips_;
    std::array<Voice, kVoices> voices_{};
    std::array<LoopOwner, kVoices> owners_{};
    float limiterGain_ = 1.0f;
    float limiterRelease_ = 0.0f;  // per sample frame
    float masterLevel_ = 1.0f;     // follows the mute switch
    float masterStep_ = 0.0f;
    std::vector<std::string> missing_;
    ScopedConnection played_;
    ScopedConnection stopped_;

    // Frames clocking: the stream waiting for the device, a ring of interleaved samples.
    double streamStart_ = 0.0;
    std::int64_t mixedFrames_ = 0;
    std::vector<std::int16_t> scratch_;
    std::vector<std::int16_t> ring_;
    std::size_t ringRead_ = 0;
    std::size_t ringCount_ = 0;
    bool closing_ = false;
    bool warnedFull_ = false;
    std::mutex ringMutex_;
    std::condition_variable ringChanged_;
    std::atomic<std::int64_t> deviceFrames_{0};
    std::atomic<std::int64_t> underrunFrames_{0};
};

}  // namespace canopy
