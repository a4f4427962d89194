#pragma once
// EffectVisuals: what the effect player's sets look like. Listens to EffectSystem's `played`
// event: particle effects become particles (rain in cloud zones, wind streaks over fans, sparkles
// on collectables, confetti at the finish), camera-shake effects shake the view. Simulated on game
// time in the tween step; the GL backend draws the result.
//
// The particle kind comes from the effect's name: a name containing "rain", "wind" or "fan",
// "sparkle" or "collect", "confetti" or "win" picks that look; "puff", "shred" or "shrink" a
// small puff; any other name gets the puff and one warning. Rain and wind keep emitting for the
// effect's duration (2 s when 0) or until the player's StopFeedbacks. Storage is fixed: when full,
// new particles are dropped, so a steady frame never allocates.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/engine_module.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/math/color.h"
#include "platform/math/vector3.h"
#include "platform/services/effect_player.h"

namespace canopy {

enum class ParticleLook { Rain, Wind, WindAgainst, Sparkle, Confetti, Puff };

struct Particle {
    Vector3 position;
    Vector3 velocity;
    Color color;
    float size = 0.1f;    // metres
    float length = 0.0f;  // > 0: drawn as a streak this long along its velocity
    float age = 0.0f;
    float life = 1.0f;
    float gravity = 0.0f;  // metres per second squared, downward
    float spin = 0.0f;     // confetti flutter phase
};

class EffectVisuals final : public EngineModule {
public:
    static constexpr std::size_t kMaxParticles = 4096;
    static constexpr std::size_t kMaxEmitters = 64;

    EffectVisuals();
    ~EffectVisuals() override;
    EffectVisuals(const EffectVisuals&) = delete;
    EffectVisuals& operator=(const EffectVisuals&) = delete;

    [[nodiscard]] static ParticleLook LookFor(const std::string& effectName);

    void OnTweens() override;

    // Advances particles, emitters and the shake by `seconds` (the tween step calls it with the
    // frame's game time).
    void Step(float seconds);
    // Starts the look of one played effect (what the `played` listener does).
    void Play(const PlayedEffect& effect);
    void Stop(const EffectPlayer& player);

    [[nodiscard]] const std::vector<Particle>& particles() const { return particles_; }
    [[nodiscard]] int emitterCount() const { return static_cast<int>(emitters_.size()); }
    // The view's offset from the camera this frame, in the camera's right/up axes (metres).
    [[nodiscard]] Vector3 shakeOffset() const { return shakeOffset_; }

private:
    struct Emitter {
        ParticleLook look = ParticleLook::Puff;
        Vector3 position;
        float remaining = 0.0f;
        float rate = 0.0f;  // particles per second
        float carry = 0.0f;
        float intensity = 1.0f;
        Ref<EffectPlayer> player;
        bool hasPlayer = false;
    };
    void Burst(ParticleLook look, Vector3 at, float intensity);
    void Spawn(ParticleLook look, Vector3 at, float intensity);
    float Random01();

    std::vector<Particle> particles_;
    std::vector<Emitter> emitters_;
    ScopedConnection playedConnection_;
    ScopedConnection stoppedConnection_;
    std::vector<std::string> warned_;
    std::uint32_t seed_ = 0x9E3779B9u;
    float shakeTime_ = 0.0f;
    float shakeLeft_ = 0.0f;
    float shakeAmplitude_ = 0.0f;
    Vector3 shakeOffset_{};
};

}  // namespace canopy
