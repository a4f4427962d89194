#include "platform/audio/audio_player.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/content/content.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/services/effect_player.h"

namespace canopy {
namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

constexpr float kMuteFadeSeconds = 0.02f;
constexpr float kLimiterReleaseSeconds = 0.15f;
constexpr double kRingSeconds = 0.5;  // the most the frames may run ahead of the device
constexpr auto kDeviceWait = std::chrono::milliseconds(500);

}  // namespace

AudioPlayer::AudioPlayer() = default;

AudioPlayer::~AudioPlayer() {
    Close();
}

struct AudioPlayer::Opening {
    AudioPlayer* player = nullptr;
    std::string contentRoot;
    SDL_Thread* thread = nullptr;
    Opened opened;
};

int AudioPlayer::OpenOnThread(void* opening) {
    auto* o = static_cast<Opening*>(opening);
    o->opened = o->player->OpenDevice(o->contentRoot);
    return 0;
}

// The device opens paused: its callback runs only once FinishOpen has set the voices and the
// ring up for it.
AudioPlayer::Opened AudioPlayer::OpenDevice(const std::string& contentRoot) {
    Opened o;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        o.error = SDL_GetError();
        return o;
    }
    o.started = true;
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 512;  // about 12 ms: short enough that a tap and its sound feel as one
    want.callback = &AudioPlayer::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    o.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (o.device == 0) {
        o.error = SDL_GetError();
        return o;
    }
    o.channels = have.channels;
    o.frequency = have.freq;
    o.format = have.format;
    LoadClips(o, contentRoot);
    return o;
}

void AudioPlayer::BeginOpen() {
    if (opening_ || device_ != 0) {
        return;
    }
    opening_ = std::make_unique<Opening>();
    opening_->player = this;
    opening_->contentRoot = Content::Root();  // the engine's state is the main thread's to read
    opening_->thread = SDL_CreateThread(&AudioPlayer::OpenOnThread, "audio open", opening_.get());
    if (!opening_->thread) {
        opening_.reset();  // no threads here (a browser without them): FinishOpen opens in place
    }
}

AudioPlayer::Opened AudioPlayer::TakeOpened() {
    if (!opening_) {
        return OpenDevice(Content::Root());
    }
    SDL_WaitThread(opening_->thread, nullptr);
    Opened opened = std::move(opening_->opened);
    opening_.reset();
    return opened;
}

bool AudioPlayer::Open(std::string& error, Clocking clocking) {
    return FinishOpen(error, clocking);
}

bool AudioPlayer::FinishOpen(std::string& error, Clocking clocking) {
    if (device_ != 0) {
        return true;
    }
    Opened opened = TakeOpened();
    audioStarted_ = opened.started;
    if (!opened.warning.empty()) {
        Log::Warning("{}", opened.warning);
    }
    for (const std::string& e : opened.errors) {
        Log::Error("{}", e);
    }
    if (opened.device == 0) {
        error = opened.error;
        Close();
        return false;
    }
    clocking_ = clocking;
    {
        std::lock_guard lock(ringMutex_);
        closing_ = false;
        ringRead_ = 0;
        ringCount_ = 0;
    }
    deviceFrames_ = 0;
    underrunFrames_ = 0;
    device_ = opened.device;
    channels_ = opened.channels;
    frequency_ = opened.frequency;
    format_ = opened.format;
    clips_ = std::move(opened.clips);
    limiterRelease_ = 1.0f - std::exp(-1.0f / (kLimiterReleaseSeconds * static_cast<float>(frequency_)));
    masterStep_ = 1.0f / (kMuteFadeSeconds * static_cast<float>(frequency_));
    masterLevel_ = s_muted ? 0.0f : 1.0f;
    limiterGain_ = 1.0f;
    voices_ = {};
    owners_ = {};
    if (clocking_ == Clocking::Frames) {
        ring_.assign(
            static_cast<std::size_t>(kRingSeconds * frequency_) * static_cast<std::size_t>(channels_), 0);
        streamStart_ = Time::realtimeSinceStartupAsDouble();
        mixedFrames_ = 0;
        warnedFull_ = false;
    }
    played_ = EffectSystem::Current().played.Connect([this](const PlayedEffect& e) {
        if (e.effect.kind != EffectKind::Sound) {
            return;
        }
        if (e.effect.loop) {
            StartLoop(e.effect.name, e.effect.intensity, e.effect.fade, e.player.Get());
        } else {
            Play(e.effect.name, e.effect.intensity);
        }
    });
    stopped_ = EffectSystem::Current().stopped.Connect([this](const EffectPlayer& player) {
        for (const Effect& e : player.effects) {
            if (e.kind == EffectKind::Sound && e.loop) {
                StopLoop(e.name, e.fade, &player);
            }
        }
    });
    // Loops that began before the device opened (the music, a zone's sound) join now.
    for (const PlayedEffect& e : EffectSystem::Current().loops()) {
        if (EffectPlayer* player = e.player.Get()) {
            StartLoop(e.effect.name, e.effect.intensity, e.effect.fade, player);
        }
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioPlayer::Close() {
    if (opening_) {
        // Opened, or failed to, on its thread: what it started is ended here.
        const Opened opened = TakeOpened();
        if (opened.device != 0) {
            SDL_CloseAudioDevice(opened.device);
        }
        if (opened.started) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    played_.Disconnect();
    stopped_.Disconnect();
    if (device_ != 0) {
        {
            // What the frames queued plays out first (bounded, for a device that stalled); then a
            // device waiting for more must give up, for closing waits for its thread.
            std::unique_lock lock(ringMutex_);
            if (clocking_ == Clocking::Frames) {
                ringChanged_.wait_for(lock, kDeviceWait, [&] { return ringCount_ == 0; });
            }
            closing_ = true;
        }
        ringChanged_.notify_all();
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (audioStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioStarted_ = false;
    }
}

void AudioPlayer::LoadClips(Opened& opened, const std::string& contentRoot) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(contentRoot) / "sounds";
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        opened.warning = fmt::format("No sounds folder at {}; the game plays silently", folder.string());
        return;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().extension() != ".wav") {
            continue;
        }
        SDL_AudioSpec spec{};
        Uint8* buffer = nullptr;
        Uint32 length = 0;
        if (!SDL_LoadWAV(entry.path().string().c_str(), &spec, &buffer, &length)) {
            opened.errors.push_back(fmt::format("Sound {}: {}", entry.path().string(), SDL_GetError()));
            continue;
        }
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, opened.format,
                              static_cast<Uint8>(opened.channels), opened.frequency) < 0) {
            opened.errors.push_back(
                fmt::format("Sound {}: cannot convert ({})", entry.path().string(), SDL_GetError()));
            SDL_FreeWAV(buffer);
            continue;
        }
        std::vector<Uint8> bytes(static_cast<std::size_t>(length) *
                                 static_cast<std::size_t>(std::max(1, cvt.len_mult)));
        std::memcpy(bytes.data(), buffer, length);
        SDL_FreeWAV(buffer);
        cvt.buf = bytes.data();
        cvt.len = static_cast<int>(length);
        if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
            opened.errors.push_back(
                fmt::format("Sound {}: cannot convert ({})", entry.path().string(), SDL_GetError()));
            continue;
        }
        const std::size_t converted = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : length;
        Clip clip;
        clip.name = Lower(entry.path().stem().string());
        clip.data.resize(converted / sizeof(std::int16_t));
        std::memcpy(clip.data.data(), bytes.data(), clip.data.size() * sizeof(std::int16_t));
        if (clip.data.empty()) {
            opened.errors.push_back(fmt::format("Sound {} holds no samples", entry.path().string()));
            continue;
        }
        opened.clips.push_back(std::move(clip));
    }
}

const AudioPlayer::Clip* AudioPlayer::Find(const std::string& name) {
    for (const Clip& c : clips_) {
        if (c.name.size() == name.size() &&
            std::equal(c.name.begin(), c.name.end(), name.begin(), [](char a, char b) {
                return a == static_cast<char>(std::tolower(static_cast<unsigned char>(b)));
            })) {
            return &c;
        }
    }
    if (std::find(missing_.begin(), missing_.end(), name) == missing_.end()) {
        missing_.push_back(name);
        Log::Warning("No sound \"{}\" (looked for sounds/{}.wav)", name, Lower(name));
    }
    return nullptr;
}

// The device's lock guards the voices while its callback mixes; in Frames clocking the main
// thread mixes them itself and the callback only reads the ring.
void AudioPlayer::Lock() const {
    if (clocking_ == Clocking::Device) {
        SDL_LockAudioDevice(device_);
    }
}

void AudioPlayer::Unlock() const {
    if (clocking_ == Clocking::Device) {
        SDL_UnlockAudioDevice(device_);
    }
}

std::size_t AudioPlayer::StartDelay() const {
    if (clocking_ != Clocking::Frames) {
        return 0;
    }
    const auto at = static_cast<std::int64_t>(
        std::floor((Time::realtimeSinceStartupAsDouble() - streamStart_) * frequency_));
    return at > mixedFrames_ ? static_cast<std::size_t>(at - mixedFrames_) : 0;
}

void AudioPlayer::Fade(Voice& v, float target, float seconds) const {
    v.target = target;
    const float frames = std::max(1.0f, seconds * static_cast<float>(frequency_));
    v.step = 1.0f / frames;
}

const AudioPlayer::Clip* AudioPlayer::LockForStart(const std::string& name) {
    if (device_ == 0) {
        return nullptr;
    }
    const Clip* clip = Find(name);
    if (clip) {
        Lock();
    }
    return clip;
}

bool AudioPlayer::Play(const std::string& name, float volume) {
    const Clip* clip = LockForStart(name);
    if (!clip) {
        return false;
    }
    // A free voice, else the one-shot furthest through its clip; loops are never cut.
    Voice* pick = nullptr;
    for (Voice& v : voices_) {
        if (!v.clip) {
            pick = &v;
            break;
        }
        if (!v.loop && (!pick || v.position > pick->position)) {
            pick = &v;
        }
    }
    if (pick) {
        *pick = {clip, 0, std::clamp(volume, 0.0f, 1.0f), 1.0f, 1.0f, 0.0f, false, StartDelay()};
    }
    Unlock();
    return pick != nullptr;
}

bool AudioPlayer::StartLoop(const std::string& name, float volume, float fadeSeconds, EffectPlayer* owner) {
    const Clip* clip = LockForStart(name);
    if (!clip) {
        return false;
    }
    std::size_t index = voices_.size();
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        if (voices_[i].clip == clip && voices_[i].loop) {
            index = i;  // already sounding, or fading out: fade back in from where it is
            break;
        }
    }
    if (index == voices_.size()) {
        for (std::size_t i = 0; i < voices_.size(); ++i) {
            if (!voices_[i].clip) {
                index = i;
                break;
            }
        }
        if (index == voices_.size()) {
            for (std::size_t i = 0; i < voices_.size(); ++i) {
                if (!voices_[i].loop) {
                    index = i;  // a loop outlasts any one-shot: cut the first of those
                    break;
                }
            }
        }
        if (index < voices_.size()) {
            voices_[index] = {clip, 0, 1.0f, 0.0f, 1.0f, 0.0f, true, StartDelay()};
        }
    }
    if (index < voices_.size()) {
        Voice& v = voices_[index];
        v.gain = std::clamp(volume, 0.0f, 1.0f);
        Fade(v, 1.0f, fadeSeconds / 6.0f);  // in faster than out: the zone is heard as it begins
    }
    Unlock();
    if (index == voices_.size()) {
        return false;
    }
    owners_[index] = {Ref<EffectPlayer>(owner), owner != nullptr};
    return true;
}

void AudioPlayer::StopLoop(const std::string& name, float fadeSeconds, const EffectPlayer* owner) {
    if (device_ == 0) {
        return;
    }
    const std::string lower = Lower(name);
    Lock();
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        Voice& v = voices_[i];
        if (v.clip && v.loop && v.clip->name == lower && (!owner || owners_[i].player.Get() == owner)) {
            Fade(v, 0.0f, fadeSeconds);
        }
    }
    Unlock();
}

bool AudioPlayer::isLooping(const std::string& name) const {
    if (device_ == 0) {
        return false;
    }
    const std::string lower = Lower(name);
    bool found = false;
    Lock();
    for (const Voice& v : voices_) {
        found = found || (v.clip && v.loop && v.target > 0.0f && v.clip->name == lower);
    }
    Unlock();
    return found;
}

int AudioPlayer::playingCount() const {
    if (device_ == 0) {
        return 0;
    }
    Lock();
    int n = 0;
    for (const Voice& v : voices_) {
        n += v.clip ? 1 : 0;
    }
    Unlock();
    return n;
}

void AudioPlayer::OnEndOfFrame() {
    if (device_ == 0) {
        return;
    }
    // A loop whose effect player is gone (its scene unloaded) fades out, unless another player
    // starts the same loop first.
    Lock();
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        if (owners_[i].owned && !owners_[i].player) {
            owners_[i].owned = false;
            if (voices_[i].clip && voices_[i].loop && voices_[i].target > 0.0f) {
                Fade(voices_[i], 0.0f, 1.0f);
            }
        }
    }
    Unlock();
    if (clocking_ != Clocking::Frames) {
        return;
    }
    // Mix up to the end of this frame's time (its length again from now), so that a sound started
    // in the next frame lands exactly at that frame's time in the stream.
    const double now = Time::realtimeSinceStartupAsDouble() + static_cast<double>(Time::unscaledDeltaTime());
    const auto end = static_cast<std::int64_t>(std::floor((now - streamStart_) * frequency_));
    if (end <= mixedFrames_) {
        return;
    }
    const auto frames = static_cast<std::size_t>(end - mixedFrames_);
    const std::size_t samples = frames * static_cast<std::size_t>(channels_);
    if (scratch_.size() < samples) {
        scratch_.resize(samples);  // once, for the longest frame seen
    }
    Mix(scratch_.data(), frames);
    if (mixedFrames_ == 0 && scratch_[0] == 0) {
        // One step above silence (-90 dBFS) marks where the stream begins, after the silence the
        // device wrote while it was opening: a capture can line itself up with the engine's clock.
        scratch_[0] = 1;
    }
    mixedFrames_ = end;
    Queue(scratch_.data(), samples);
}

void AudioPlayer::Queue(const std::int16_t* samples, std::size_t count) {
    std::unique_lock lock(ringMutex_);
    std::size_t done = 0;
    while (done < count) {
        if (ringCount_ == ring_.size()) {
            // The frames ran ahead of the device: wait for it (a real device plays in real time).
            if (!ringChanged_.wait_for(lock, kDeviceWait,
                                       [&] { return ringCount_ < ring_.size() || closing_; }) ||
                closing_) {
                if (!warnedFull_) {
                    warnedFull_ = true;
                    Log::Warning("The audio device stopped taking samples; some sound is dropped");
                }
                return;
            }
        }
        const std::size_t write = (ringRead_ + ringCount_) % ring_.size();
        const std::size_t n = std::min({count - done, ring_.size() - ringCount_, ring_.size() - write});
        std::memcpy(ring_.data() + write, samples + done, n * sizeof(std::int16_t));
        ringCount_ += n;
        done += n;
        ringChanged_.notify_all();
    }
}

void AudioPlayer::Callback(void* self, std::uint8_t* stream, int length) {
    static_cast<AudioPlayer*>(self)->DeviceCallback(reinterpret_cast<std::int16_t*>(stream),
                                                    static_cast<std::size_t>(length) / sizeof(std::int16_t));
}

void AudioPlayer::DeviceCallback(std::int16_t* out, std::size_t samples) {
    const auto channels = static_cast<std::size_t>(channels_);
    if (clocking_ == Clocking::Device) {
        Mix(out, samples / channels);
        deviceFrames_ += static_cast<std::int64_t>(samples / channels);
        return;
    }
    std::unique_lock lock(ringMutex_);
    std::size_t done = 0;
    while (done < samples) {
        if (ringCount_ == 0 &&
            !ringChanged_.wait_for(lock, kDeviceWait, [&] { return ringCount_ > 0 || closing_; })) {
            break;  // the frames stalled: play silence rather than hold the device forever
        }
        if (ringCount_ == 0) {
            break;  // closing
        }
        const std::size_t n = std::min({samples - done, ringCount_, ring_.size() - ringRead_});
        std::memcpy(out + done, ring_.data() + ringRead_, n * sizeof(std::int16_t));
        ringRead_ = (ringRead_ + n) % ring_.size();
        ringCount_ -= n;
        done += n;
        ringChanged_.notify_all();
    }
    if (done < samples) {
        std::memset(out + done, 0, (samples - done) * sizeof(std::int16_t));
        if (!closing_) {  // the stream's end padded out is not a gap in it
            underrunFrames_ += static_cast<std::int64_t>((samples - done) / channels);
        }
    }
    deviceFrames_ += static_cast<std::int64_t>(samples / channels);
}

void AudioPlayer::Mix(std::int16_t* out, std::size_t frames) {
    const auto channels = static_cast<std::size_t>(channels_);
    constexpr float kFull = 32767.0f;
    const float masterTarget = s_muted.load(std::memory_order_relaxed) ? 0.0f : 1.0f;
    std::array<float, 8> sum{};
    const std::size_t mixed = std::min(channels, sum.size());
    for (std::size_t f = 0; f < frames; ++f) {
        sum.fill(0.0f);
        for (Voice& v : voices_) {
            if (!v.clip) {
                continue;
            }
            if (v.wait > 0) {
                --v.wait;
                continue;
            }
            if (v.level != v.target) {
                v.level = v.level < v.target ? std::min(v.target, v.level + v.step)
                                             : std::max(v.target, v.level - v.step);
            }
            // A fade rises fast and settles slowly (quadratic ease-out): a loop is heard at once.
            const float g = v.gain * v.level * (2.0f - v.level);
            const std::int16_t* frame = v.clip->data.data() + v.position;
            for (std::size_t c = 0; c < mixed; ++c) {
                sum[c] += static_cast<float>(frame[c]) * g;
            }
            v.position += channels;
            if (v.position + channels > v.clip->data.size()) {
                if (v.loop) {
                    v.position = 0;
                } else {
                    v.clip = nullptr;
                }
            }
            if (v.loop && v.level <= 0.0f && v.target <= 0.0f) {
                v.clip = nullptr;
            }
        }
        if (masterLevel_ != masterTarget) {
            masterLevel_ = masterLevel_ < masterTarget ? std::min(masterTarget, masterLevel_ + masterStep_)
                                                       : std::max(masterTarget, masterLevel_ - masterStep_);
        }
        float peak = 0.0f;
        for (std::size_t c = 0; c < mixed; ++c) {
            sum[c] *= masterLevel_;
            peak = std::max(peak, std::fabs(sum[c]));
        }
        // The limiter: the gain drops at once to what holds the peak at the ceiling, and rises back
        // smoothly; every channel takes the same gain so the image does not shift.
        const float ceiling = kCeiling * kFull;
        const float needed = peak > ceiling ? ceiling / peak : 1.0f;
        limiterGain_ = std::min(needed, limiterGain_ + (1.0f - limiterGain_) * limiterRelease_);
        for (std::size_t c = 0; c < channels; ++c) {
            const float s = c < mixed ? sum[c] * limiterGain_ : 0.0f;
            out[f * channels + c] = static_cast<std::int16_t>(std::lround(std::clamp(s, -ceiling, ceiling)));
        }
    }
}

}  // namespace canopy
