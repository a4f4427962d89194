#include "platform/audio/audio_player.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "platform/content/content.h"
#include "platform/core/log.h"
#include "platform/services/effect_player.h"

namespace canopy {
namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

AudioPlayer::~AudioPlayer() {
    Close();
}

bool AudioPlayer::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    audioStarted_ = true;
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 512;  // about 12 ms: short enough that a tap and its sound feel as one
    want.callback = &AudioPlayer::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        error = SDL_GetError();
        Close();
        return false;
    }
    channels_ = have.channels;
    frequency_ = have.freq;
    format_ = have.format;
    LoadClips();
    played_ = EffectSystem::Current().played.Connect([this](const PlayedEffect& e) {
        if (e.effect.kind == EffectKind::Sound) {
            Play(e.effect.name, e.effect.intensity);
        }
    });
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioPlayer::Close() {
    played_.Disconnect();
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (audioStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioStarted_ = false;
    }
}

void AudioPlayer::LoadClips() {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(Content::Root()) / "sounds";
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        Log::Warning("No sounds folder at {}; the game plays silently", folder.string());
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
            Log::Error("Sound {}: {}", entry.path().string(), SDL_GetError());
            continue;
        }
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, format_,
                              static_cast<Uint8>(channels_), frequency_) < 0) {
            Log::Error("Sound {}: cannot convert ({})", entry.path().string(), SDL_GetError());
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
            Log::Error("Sound {}: cannot convert ({})", entry.path().string(), SDL_GetError());
            continue;
        }
        const std::size_t converted = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : length;
        Clip clip;
        clip.name = Lower(entry.path().stem().string());
        clip.data.resize(converted / sizeof(std::int16_t));
        std::memcpy(clip.data.data(), bytes.data(), clip.data.size() * sizeof(std::int16_t));
        clips_.push_back(std::move(clip));
    }
}

void AudioPlayer::SetMuted(bool muted) {
    s_muted.store(muted);
}

bool AudioPlayer::isMuted() {
    return s_muted.load();
}

bool AudioPlayer::Play(const std::string& name, float volume) {
    if (device_ == 0 || isMuted()) {
        return false;
    }
    const Clip* clip = nullptr;
    for (const Clip& c : clips_) {
        if (c.name.size() == name.size() &&
            std::equal(c.name.begin(), c.name.end(), name.begin(), [](char a, char b) {
                return a == static_cast<char>(std::tolower(static_cast<unsigned char>(b)));
            })) {
            clip = &c;
            break;
        }
    }
    if (!clip) {
        if (std::find(missing_.begin(), missing_.end(), name) == missing_.end()) {
            missing_.push_back(name);
            Log::Warning("No sound \"{}\" (looked for sounds/{}.wav)", name, Lower(name));
        }
        return false;
    }
    SDL_LockAudioDevice(device_);
    // A free voice, else the one furthest through its clip.
    Voice* pick = &voices_[0];
    for (Voice& v : voices_) {
        if (!v.clip) {
            pick = &v;
            break;
        }
        if (v.position > pick->position) {
            pick = &v;
        }
    }
    *pick = {clip, 0, std::clamp(volume, 0.0f, 1.0f)};
    SDL_UnlockAudioDevice(device_);
    return true;
}

int AudioPlayer::playingCount() const {
    if (device_ == 0) {
        return 0;
    }
    SDL_LockAudioDevice(device_);
    int n = 0;
    for (const Voice& v : voices_) {
        n += v.clip ? 1 : 0;
    }
    SDL_UnlockAudioDevice(device_);
    return n;
}

void AudioPlayer::Callback(void* self, std::uint8_t* stream, int length) {
    static_cast<AudioPlayer*>(self)->Mix(reinterpret_cast<std::int16_t*>(stream),
                                         static_cast<std::size_t>(length) / sizeof(std::int16_t));
}

void AudioPlayer::Mix(std::int16_t* out, std::size_t samples) {
    if (isMuted()) {
        // Voices are dropped rather than held, so unmuting does not bring back old sounds.
        voices_.fill({});
        std::fill(out, out + samples, std::int16_t{0});
        return;
    }
    for (std::size_t i = 0; i < samples; ++i) {
        float sum = 0.0f;
        for (Voice& v : voices_) {
            if (!v.clip) {
                continue;
            }
            sum += static_cast<float>(v.clip->data[v.position]) * v.gain;
            if (++v.position >= v.clip->data.size()) {
                v.clip = nullptr;
            }
        }
        out[i] = static_cast<std::int16_t>(std::clamp(sum, -32768.0f, 32767.0f));
    }
}

}  // namespace canopy
