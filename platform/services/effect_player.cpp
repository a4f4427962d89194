/*
 * Plays a component's configured effects and records what was played. PlayFeedbacks copies each
 * active entry and passes it, with position, player, time and frame, to Publish, which adds it to
 * a bounded history, tracks looped sounds and then invokes the played hooks. StopFeedbacks drops
 * the player's loops before invoking the stopped hooks. A hook may change the effect list or
 * destroy the player in mid-play, and the play loop is built to survive both. The last part
 * converts effects to and from JSON and registers the types for content.
 */
#include "platform/services/effect_player.h"

#include <algorithm>
#include <string>

#include "platform/content/type_registry.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/services/haptics.h"

namespace canopy {

void EffectPlayer::PlayFeedbacks() {
    PlayFeedbacks(transform().position());
}

// The call is counted even when no entry is active. The list size is read again on each pass, so
// the loop stays in range when a hook shortens the list.
void EffectPlayer::PlayFeedbacks(Vector3 position) {
    ++playCount_;
    EffectSystem& system = EffectSystem::Current();
    // Shows after each publish whether a hook has destroyed this player; without that check the
    // loop would go on reading the list of a dead object.
    Ref<EffectPlayer> self(this);
    for (std::size_t i = 0; i < effects.size(); ++i) {
        const Effect e = effects[i];  // a hook may change the list
        if (!e.active) {
            continue;
        }
        // The pulse is requested directly, and the entry is still published below, so the history
        // records a haptic effect even when Haptics ignores it.
        if (e.kind == EffectKind::Haptic) {
            Haptics::Play(e.intensity, e.duration);
        }
        system.Publish({e, position, self, Time::timeAsDouble(), Time::frameCount()});
        if (!self) {
            return;
        }
    }
}

void EffectPlayer::StopFeedbacks() {
    // Forgotten first, so a stopped hook that reads loops() no longer finds this player's sounds.
    EffectSystem::Current().ForgetLoops(*this);
    EffectSystem::Current().stopped.Invoke(*this);
}

EffectSystem& EffectSystem::Current() {
    return Engine::Current().Module<EffectSystem>();
}

EffectSystem::EffectSystem() {
    // With room for the full limit, adding to the history never reallocates. The 16 for loops is
    // starting room, not a limit.
    history_.reserve(kHistoryLimit);
    loops_.reserve(16);
}

// Once 256 entries are held, rotating left by one turns the order 0, 1, ..., 255 into 1, ..., 255,
// 0, and the last slot is then overwritten with the new play.
void EffectSystem::Publish(const PlayedEffect& effect) {
    if (history_.size() >= kHistoryLimit) {
        // The oldest entry becomes the newest, its storage reused (an entry of the history itself,
        // published again, is copied out before the entries move).
        if (&effect >= history_.data() && &effect < history_.data() + history_.size()) {
            PlayedEffect again = effect;
            std::rotate(history_.begin(), history_.begin() + 1, history_.end());
            history_.back() = std::move(again);
        } else {
            std::rotate(history_.begin(), history_.begin() + 1, history_.end());
            history_.back() = effect;
        }
    } else {
        history_.push_back(effect);
    }
    // Starting the same sound again on the same player replaces its loop entry: looping "wind"
    // twice leaves one entry, at the back, with the newer settings. Entries whose player has gone
    // are swept out in the same pass.
    if (effect.effect.kind == EffectKind::Sound && effect.effect.loop) {
        std::erase_if(loops_, [&](const PlayedEffect& p) {
            return !p.player || (p.player == effect.player.Get() && p.effect.name == effect.effect.name);
        });
        loops_.push_back(effect);
    }
    played.Invoke(effect);
}

void EffectSystem::ForgetLoops(const EffectPlayer& player) {
    std::erase_if(loops_, [&](const PlayedEffect& p) { return !p.player || p.player == &player; });
}

// Counts within the kept history, so 300 sounds published in a row give 256.
int EffectSystem::Count(EffectKind kind) const {
    int n = 0;
    for (const PlayedEffect& p : history_) {
        n += p.effect.kind == kind ? 1 : 0;
    }
    return n;
}

int EffectSystem::Count(const std::string& name) const {
    int n = 0;
    for (const PlayedEffect& p : history_) {
        n += p.effect.name == name ? 1 : 0;
    }
    return n;
}

// --- content: {"effects": [{"kind": "Sound", "name": "open", "intensity": 0.8}, ...]} ---

CANOPY_REGISTER_ENUM(EffectKind, {"Sound", EffectKind::Sound}, {"Particles", EffectKind::Particles},
                     {"Haptic", EffectKind::Haptic}, {"CameraShake", EffectKind::CameraShake});

template <>
struct FieldTraits<Effect> {
    static constexpr FieldKind kKind = FieldKind::Map;
    static constexpr bool kHasReferences = false;
    static Json Write(const Effect& e, WriteContext& ctx) {
        Json j = {{"kind", FieldTraits<EffectKind>::Write(e.kind, ctx)},
                  {"name", e.name},
                  {"intensity", e.intensity},
                  {"duration", e.duration},
                  {"active", e.active}};
        if (e.loop) {  // only loops carry these, so one-shot entries read as before
            j["loop"] = true;
            j["fade"] = e.fade;
        }
        return j;
    }
    // A key that is absent leaves its field untouched, so a default-built effect keeps, for
    // example, intensity 1.
    static void Read(const Json& j, Effect& e, ReadContext& ctx) {
        if (!j.is_object()) {
            ctx.Fail("expected an effect {\"kind\": ..., \"name\": ...}");
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            ReadScope at(ctx, std::string_view(it.key()));
            if (it.key() == "kind") {
                FieldTraits<EffectKind>::Read(it.value(), e.kind, ctx);
            } else if (it.key() == "name") {
                FieldTraits<std::string>::Read(it.value(), e.name, ctx);
            } else if (it.key() == "intensity") {
                FieldTraits<float>::Read(it.value(), e.intensity, ctx);
            } else if (it.key() == "duration") {
                FieldTraits<float>::Read(it.value(), e.duration, ctx);
            } else if (it.key() == "active") {
                FieldTraits<bool>::Read(it.value(), e.active, ctx);
            } else if (it.key() == "loop") {
                FieldTraits<bool>::Read(it.value(), e.loop, ctx);
            } else if (it.key() == "fade") {
                FieldTraits<float>::Read(it.value(), e.fade, ctx);
                // Written as a negated range test so that NaN, which fails every comparison, is
                // rejected too.
                if (!(e.fade >= 0.0f && e.fade <= 60.0f)) {
                    ctx.Fail("an effect's fade is in seconds, from 0 to 60");
                }
            } else {
                ctx.Fail(
                    "unknown key in an effect (expected kind, name, intensity, duration, active, loop, "
                    "fade)");
            }
        }
    }
    static void Remap(Effect&, const RemapTable&) {}
};

CANOPY_REGISTER_TYPE_WITH(EffectPlayer, "EffectPlayer", [](TypeBuilder<EffectPlayer>& type) {
    type.Field("effects", &EffectPlayer::effects);
});

}  // namespace canopy
