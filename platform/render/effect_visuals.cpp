/*
 * Turns the effect system's played and stopped signals into particles and a camera shake offset.
 * Play starts a shake, a one-off burst or a timed emitter, depending on the effect's kind and the
 * look its name suggests. OnTweens then advances everything by the frame's time: emitters spawn
 * first, so new particles already move in the same step, then particles age and the shake fades.
 * Both lists have fixed caps, and whatever would exceed them is dropped.
 */
#include "platform/render/effect_visuals.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace canopy {
namespace {

// Only `name` is lowered, so `word` must be given in lower case. Matches may fall inside longer
// words: "Window" contains "wind".
bool Contains(const std::string& name, const char* word) {
    const std::size_t n = std::char_traits<char>::length(word);
    if (name.size() < n) {
        return false;
    }
    for (std::size_t i = 0; i + n <= name.size(); ++i) {
        bool same = true;
        for (std::size_t k = 0; k < n && same; ++k) {
            same = std::tolower(static_cast<unsigned char>(name[i + k])) == word[k];
        }
        if (same) {
            return true;
        }
    }
    return false;
}

// Bright confetti that reads against both sky and track.
constexpr Color kConfetti[] = {{1.0f, 0.3f, 0.35f, 1},
                               {1.0f, 0.8f, 0.2f, 1},
                               {0.3f, 0.85f, 0.45f, 1},
                               {0.3f, 0.6f, 1.0f, 1},
                               {0.85f, 0.4f, 1.0f, 1}};

}  // namespace

EffectVisuals::EffectVisuals() {
    // Play and Spawn never grow the lists past these sizes, so they do not reallocate during play.
    particles_.reserve(kMaxParticles);
    emitters_.reserve(kMaxEmitters);
    EffectSystem& fx = EffectSystem::Current();
    playedConnection_ = fx.played.Connect([this](const PlayedEffect& e) { Play(e); });
    stoppedConnection_ = fx.stopped.Connect([this](const EffectPlayer& p) { Stop(p); });
}

EffectVisuals::~EffectVisuals() = default;

// The order of the tests matters. "WindAgainst" also contains "wind", and "wind" contains "win",
// so the narrower looks must be tried first or the wind would turn into confetti.
ParticleLook EffectVisuals::LookFor(const std::string& name) {
    if (Contains(name, "rain") || Contains(name, "cloud")) {
        return ParticleLook::Rain;
    }
    if (Contains(name, "against") || Contains(name, "facing")) {
        return ParticleLook::WindAgainst;
    }
    if (Contains(name, "wind") || Contains(name, "fan")) {
        return ParticleLook::Wind;
    }
    if (Contains(name, "sparkle") || Contains(name, "collect")) {
        return ParticleLook::Sparkle;
    }
    if (Contains(name, "confetti") || Contains(name, "win") || Contains(name, "finish")) {
        return ParticleLook::Confetti;
    }
    return ParticleLook::Puff;
}

void EffectVisuals::OnTweens() {
    Step(Time::deltaTime());
}

// `seed_` must not be zero, because these shifts and xors would then return zero for ever.
float EffectVisuals::Random01() {
    // xorshift: cheap, allocation-free, and its own stream so effects never disturb gameplay's.
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    // 24 bits fit a float exactly, so the result runs from 0 up to but never reaching 1.
    return static_cast<float>(seed_ & 0xFFFFFFu) / static_cast<float>(0x1000000);
}

void EffectVisuals::Play(const PlayedEffect& played) {
    const Effect& e = played.effect;
    if (e.kind == EffectKind::CameraShake) {
        // Overlapping shakes do not add up: the larger amplitude and the longer remaining time
        // win, each on its own. A duration of zero or less means 0.35 seconds.
        shakeAmplitude_ = std::max(shakeAmplitude_, 0.12f * e.intensity);
        shakeLeft_ = std::max(shakeLeft_, e.duration > 0.0f ? e.duration : 0.35f);
        return;
    }
    if (e.kind != EffectKind::Particles) {
        return;
    }
    const ParticleLook look = LookFor(e.name);
    // Bits of canopy torn off or shed as it shrinks are puffs by design; other names are unknown.
    const bool puffByName =
        Contains(e.name, "puff") || Contains(e.name, "shred") || Contains(e.name, "shrink");
    // Each unknown name is warned about once, however often the effect plays.
    if (look == ParticleLook::Puff && !puffByName &&
        std::find(warned_.begin(), warned_.end(), e.name) == warned_.end()) {
        warned_.push_back(e.name);
        Log::Warning("Particles \"{}\": no look of that name (rain, wind, sparkle, confetti); a puff instead",
                     e.name);
    }
    const bool continuous =
        look == ParticleLook::Rain || look == ParticleLook::Wind || look == ParticleLook::WindAgainst;
    if (!continuous) {
        Burst(look, played.position, e.intensity);
        return;
    }
    if (emitters_.size() >= kMaxEmitters) {
        return;
    }
    Emitter em;
    em.look = look;
    em.position = played.position;
    em.remaining = e.duration > 0.0f ? e.duration : 2.0f;
    // Particles per second: rain at intensity 0.5 gives 110. A negative intensity gives an emitter
    // that spawns nothing.
    em.rate = (look == ParticleLook::Rain ? 220.0f : 45.0f) * std::max(0.0f, e.intensity);
    em.intensity = e.intensity;
    em.player = played.player;
    em.hasPlayer = static_cast<bool>(played.player);
    emitters_.push_back(em);
}

// Removes the player's emitters only; particles already in the air live out their time. Emitters
// started without a player never match and run until their duration ends.
void EffectVisuals::Stop(const EffectPlayer& player) {
    std::erase_if(emitters_, [&](const Emitter& em) { return em.player.Get() == &player; });
}

void EffectVisuals::Burst(ParticleLook look, Vector3 at, float intensity) {
    const int count = look == ParticleLook::Confetti ? 160 : (look == ParticleLook::Sparkle ? 24 : 12);
    // Intensity scales the count, up to four times: a sparkle at 0.5 spawns 12, confetti at 4 or
    // above asks for 640.
    const int n = static_cast<int>(static_cast<float>(count) * std::clamp(intensity, 0.0f, 4.0f));
    for (int i = 0; i < n; ++i) {
        Spawn(look, at, intensity);
    }
}

void EffectVisuals::Spawn(ParticleLook look, Vector3 at, float /*intensity*/) {
    if (particles_.size() >= kMaxParticles) {
        return;
    }
    auto signedRandom = [this] { return Random01() * 2.0f - 1.0f; };
    Particle p;
    switch (look) {
        case ParticleLook::Rain:
            // Drops start 3.5 to 6.5 above the emitter. At their starting speed of 14 to 17 they
            // cover 7 to 8.5 in their 0.5 seconds, enough to pass its height.
            p.position = at + Vector3{signedRandom() * 2.0f, 3.5f + Random01() * 3.0f, signedRandom() * 3.0f};
            p.velocity = {0.0f, -14.0f - Random01() * 3.0f, 0.0f};
            p.color = {0.55f, 0.68f, 0.9f, 0.75f};
            p.size = 0.025f;
            p.length = 0.45f;
            p.life = 0.5f;
            break;
        case ParticleLook::Wind:
        case ParticleLook::WindAgainst: {
            // Wind rises from around the emitter; WindAgainst starts up to 2 further along z and
            // blows back towards negative z.
            const bool up = look == ParticleLook::Wind;
            p.position =
                at + Vector3{signedRandom() * 1.4f, up ? Random01() * 1.0f : 0.3f + Random01() * 2.0f,
                             up ? signedRandom() * 1.5f : Random01() * 2.0f};
            p.velocity = up ? Vector3{0.0f, 6.0f + Random01() * 3.0f, 0.0f}
                            : Vector3{0.0f, 0.0f, -9.0f - Random01() * 3.0f};
            p.color = {1.0f, 1.0f, 1.0f, 0.55f};
            p.size = 0.03f;
            p.length = 0.9f;
            p.life = 0.6f;
            break;
        }
        case ParticleLook::Sparkle: {
            const Vector3 dir = Vector3{signedRandom(), signedRandom(), signedRandom()}.normalized();
            p.position = at;
            p.velocity = dir * (2.0f + Random01() * 2.5f);
            p.color = {1.0f, 0.9f, 0.35f, 1.0f};
            p.size = 0.09f;
            p.life = 0.45f + Random01() * 0.3f;
            p.gravity = 2.0f;
            break;
        }
        case ParticleLook::Confetti:
            p.position = at + Vector3{signedRandom() * 0.5f, 0.2f, signedRandom() * 0.5f};
            p.velocity = {signedRandom() * 4.0f, 6.0f + Random01() * 5.0f, signedRandom() * 4.0f};
            p.color = kConfetti[static_cast<int>(Random01() * 5.0f) % 5];
            p.size = 0.08f;
            p.life = 2.2f + Random01();
            p.gravity = 6.0f;
            // Step takes a non-zero spin as the sign that a particle flutters, so setting it also
            // turns on the air drag.
            p.spin = Random01() * 6.28f;
            break;
        case ParticleLook::Puff: {
            // The vertical part is never negative, so puffs do not go downwards.
            const Vector3 dir = Vector3{signedRandom(), Random01(), signedRandom()}.normalized();
            p.position = at;
            p.velocity = dir * 1.5f;
            p.color = {1.0f, 1.0f, 1.0f, 0.7f};
            p.size = 0.15f;
            p.life = 0.5f;
            break;
        }
    }
    particles_.push_back(p);
}

void EffectVisuals::Step(float dt) {
    if (dt <= 0.0f) {
        return;
    }
    for (Emitter& em : emitters_) {
        // When the reference is empty the emitter carries on from its last position until its time
        // runs out.
        if (em.hasPlayer && em.player) {
            em.position = em.player->transform().position();
        }
        // The last step emits only for the time left: with 0.01 seconds remaining and a step of
        // 0.02, half a step's worth.
        const float t = std::min(dt, em.remaining);
        em.remaining -= dt;
        // The fraction is carried over so that low rates stay exact. At 45 per second and 60 steps
        // per second each step adds 0.75, giving three particles in four steps.
        em.carry += em.rate * t;
        while (em.carry >= 1.0f) {
            em.carry -= 1.0f;
            Spawn(em.look, em.position, em.intensity);
        }
    }
    std::erase_if(emitters_, [](const Emitter& em) { return em.remaining <= 0.0f; });

    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= p.gravity * dt;
        // The drag factor would turn negative for steps above 0.625 seconds; the clamp stops a
        // long frame from reversing the motion. With gravity 6 the fall settles near 6 / 1.6 =
        // 3.75 units per second.
        if (p.spin != 0.0f) {
            // Confetti flutters: air drag keeps it drifting down slowly.
            p.velocity = p.velocity * std::max(0.0f, 1.0f - 1.6f * dt);
            p.spin += dt * 9.0f;
        }
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });

    if (shakeLeft_ > 0.0f) {
        shakeLeft_ -= dt;
        shakeTime_ += dt;
        // Full strength until the last 0.25 seconds, then a linear fade to zero.
        const float fade = std::clamp(shakeLeft_ * 4.0f, 0.0f, 1.0f);
        shakeOffset_ = Vector3{std::sin(shakeTime_ * 71.0f), std::sin(shakeTime_ * 53.0f + 1.3f), 0.0f} *
                       (shakeAmplitude_ * fade);
        if (shakeLeft_ <= 0.0f) {
            // Play keeps the larger amplitude, so without this reset a later, weaker shake would
            // inherit the old strength.
            shakeAmplitude_ = 0.0f;
            shakeOffset_ = {};
        }
    }
}

}  // namespace canopy
