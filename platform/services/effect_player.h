#pragma once
// EffectPlayer: a configured set of effects (sounds, particles, haptics, camera shakes) played with
// one call. Nothing is heard or drawn yet: every play is published through EffectSystem, where tests
// read it and the renderer, the audio and the camera can hook in.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/engine_module.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/math/vector3.h"

namespace canopy {

enum class EffectKind { Sound, Particles, Haptic, CameraShake };

struct Effect {
    EffectKind kind = EffectKind::Sound;
    std::string name;        // the clip, particle system or shake asset it stands for
    float intensity = 1.0f;  // volume, emission or amplitude scale, haptic strength
    float duration = 0.0f;   // seconds; 0 means the effect's own length
    bool active = true;      // inactive entries are skipped
    bool loop = false;       // a sound that repeats until its player stops (StopFeedbacks) or goes
    float fade = 0.45f;      // seconds a looped sound takes to fade out; it fades in in a sixth
};

class EffectPlayer : public Behaviour {
public:
    std::vector<Effect> effects;

    // Plays every active effect, at this object's position.
    void PlayFeedbacks();
    void PlayFeedbacks(Vector3 position);
    // Asks hooked systems to stop what this player started.
    void StopFeedbacks();

    // Number of PlayFeedbacks calls since creation.
    [[nodiscard]] int playCount() const { return playCount_; }

private:
    int playCount_ = 0;
};

struct PlayedEffect {
    Effect effect;
    Vector3 position{};
    Ref<EffectPlayer> player;
    double gameTime = 0.0;
    std::int64_t frame = 0;
};

// The engine's effect hub: what was played, and hooks for whoever renders or plays it.
class EffectSystem final : public EngineModule {
public:
    static constexpr std::size_t kHistoryLimit = 256;

    // The history's room is made once: publishing allocates nothing (names up to the string's own
    // short buffer, as every effect name is).
    EffectSystem();

    [[nodiscard]] static EffectSystem& Current();

    Event<const PlayedEffect&> played;
    Event<const EffectPlayer&> stopped;

    // The latest plays, oldest first, at most kHistoryLimit.
    [[nodiscard]] const std::vector<PlayedEffect>& history() const { return history_; }
    [[nodiscard]] int Count(EffectKind kind) const;
    [[nodiscard]] int Count(const std::string& name) const;
    void ClearHistory() { history_.clear(); }  // keeps the room
    // Looped sounds started and not stopped since, one per player and name; their players may be
    // gone since (check `player`). An audio device opened late starts these.
    [[nodiscard]] const std::vector<PlayedEffect>& loops() const { return loops_; }
    void ForgetLoops(const EffectPlayer& player);

    void Publish(const PlayedEffect& effect);

private:
    std::vector<PlayedEffect> history_;
    std::vector<PlayedEffect> loops_;
};

}  // namespace canopy
