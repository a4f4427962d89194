/*
 * Checks that EffectVisuals turns the effects an EffectPlayer plays into particles, rain emitters
 * and camera shake, and that these end on time. Each test that plays something first reaches the
 * module through fx(), then builds a player, calls PlayFeedbacks and reads the module's state,
 * advancing game time with Frame and Frames. Sixty frames make one second, which the frame counts
 * below rely on.
 */
#include "platform/render/effect_visuals.h"

#include <gtest/gtest.h>

#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "tests/support/engine_fixture.h"

namespace canopy::testing {
namespace {

class EffectVisualsTest : public EngineFixture {
protected:
    EffectPlayer& Player(std::vector<Effect> effects, Vector3 at = {0, 0, 10}) {
        SceneObject& o = SceneObject::Create("Fx");
        o.transform().SetPosition(at);
        EffectPlayer& p = o.AddComponent<EffectPlayer>();
        p.effects = std::move(effects);
        return p;
    }
    EffectVisuals& fx() { return engine().Module<EffectVisuals>(); }
};

TEST_F(EffectVisualsTest, EffectNamesPickTheirLook) {
    // Case and position in the name vary, and "FacingFansWind" must get the look of its own
    // although it also contains "wind".
    const std::pair<const char*, ParticleLook> cases[] = {
        {"rain", ParticleLook::Rain},         {"CloudRain", ParticleLook::Rain},
        {"fan_wind", ParticleLook::Wind},     {"FacingFansWind", ParticleLook::WindAgainst},
        {"Sparkle", ParticleLook::Sparkle},   {"collect", ParticleLook::Sparkle},
        {"confetti", ParticleLook::Confetti}, {"WinBurst", ParticleLook::Confetti},
        {"smoke", ParticleLook::Puff},        {"", ParticleLook::Puff},
    };
    for (const auto& [name, look] : cases) {
        EXPECT_EQ(EffectVisuals::LookFor(name), look) << name;
    }
}

TEST_F(EffectVisualsTest, BurstsComeFromThePlayedEventAndDieOnGameTime) {
    fx();
    EffectPlayer& player = Player({{EffectKind::Particles, "sparkle", 1.0f, 0.0f, true},
                                   {EffectKind::Sound, "collect", 1.0f, 0.0f, true}});
    player.PlayFeedbacks();
    ASSERT_FALSE(fx().particles().empty());
    // Kept to show that one frame moves the burst without adding or losing a particle.
    const std::size_t burst = fx().particles().size();
    for (const Particle& p : fx().particles()) {
        EXPECT_EQ(p.position, Vector3(0, 0, 10));  // from the player's position
    }
    Frame();
    EXPECT_EQ(fx().particles().size(), burst);
    EXPECT_NE(fx().particles().front().position, Vector3(0, 0, 10));  // moving
    Frames(60);                                                       // a second: sparkles live under 0.8 s
    EXPECT_TRUE(fx().particles().empty());
}

TEST_F(EffectVisualsTest, RainEmitsForItsDurationFollowingThePlayerUntilStopped) {
    fx();
    EffectPlayer& player = Player({{EffectKind::Particles, "rain", 1.0f, 1.0f, true}});
    player.PlayFeedbacks();
    EXPECT_EQ(fx().emitterCount(), 1);
    Frames(30);
    EXPECT_EQ(fx().emitterCount(), 1);
    EXPECT_GT(fx().particles().size(), 50u);
    // Drops start above where the player is now.
    player.transform().SetPosition({0, 0, 50});
    Frames(2);
    // Drops from before the move started around z = 10, so the last particle being past 45 shows
    // that emission follows the player; the 5 units of slack allow for spread.
    EXPECT_GT(fx().particles().back().position.z, 45.0f);
    Frames(30);
    // 30 + 2 + 30 = 62 frames have passed, just over the one second the effect lasts.
    EXPECT_EQ(fx().emitterCount(), 0);  // 1 s is over

    player.PlayFeedbacks();
    EXPECT_EQ(fx().emitterCount(), 1);
    player.StopFeedbacks();
    // Stopping removes the emitter at once, with no frame in between.
    EXPECT_EQ(fx().emitterCount(), 0);
}

TEST_F(EffectVisualsTest, StorageIsBoundedAndAnUnknownNameWarnsOnce) {
    fx();
    EffectPlayer& player = Player({{EffectKind::Particles, "confetti", 4.0f, 0.0f, true},
                                   {EffectKind::Particles, "glitter", 1.0f, 0.0f, true},
                                   {EffectKind::Particles, "canopy_shreds", 1.0f, 0.0f, true}});
    // No frame runs between the plays, so nothing dies and the bursts pile up to the limit.
    for (int i = 0; i < 20; ++i) {
        player.PlayFeedbacks();
    }
    EXPECT_EQ(fx().particles().size(), EffectVisuals::kMaxParticles);
    // Equal capacity shows that the storage did not grow past the limit while filling.
    EXPECT_EQ(fx().particles().capacity(), EffectVisuals::kMaxParticles);
    // One warning over twenty plays: "glitter" is reported once, and neither "canopy_shreds" nor
    // reaching the limit may warn.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "glitter"));
}

TEST_F(EffectVisualsTest, ACameraShakeFadesOut) {
    fx();
    EffectPlayer& player = Player({{EffectKind::CameraShake, "bump", 1.0f, 0.3f, true}});
    player.PlayFeedbacks();
    float strongest = 0.0f;
    for (int i = 0; i < 10; ++i) {
        Frame();
        // Takes the largest of ten frames, about 0.17 s into a 0.3 s shake, so that one small
        // offset does not decide the result.
        strongest = std::max(strongest, fx().shakeOffset().magnitude());
    }
    EXPECT_GT(strongest, 0.01f);
    Frames(20);
    // Thirty frames are 0.5 s, past the end of the shake, and the offset must then be exactly
    // zero.
    EXPECT_EQ(fx().shakeOffset(), Vector3{});
}

}  // namespace
}  // namespace canopy::testing
