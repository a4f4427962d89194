#include "platform/audio/audio_player.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/content/content.h"
#include "platform/core/scene_object.h"
#include "platform/services/effect_player.h"
#include "tests/support/engine_fixture.h"

namespace canopy::testing {
namespace {

// SDL's dummy audio driver: a real device thread that pulls samples at real time into nowhere.
class AudioPlayerTest : public EngineFixture {
protected:
    void SetUp() override { SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy"); }
    AudioPlayer& audio() { return engine().Module<AudioPlayer>(); }
    template <class F>
    static bool WaitFor(F done) {
        for (int i = 0; i < 200 && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }
};

TEST_F(AudioPlayerTest, SoundEffectsPlayTheirContentFileUntilItEnds) {
    Content::SetRoot(std::string(CANOPY_SOURCE_DIR) + "/content");
    std::string error;
    ASSERT_TRUE(audio().Open(error)) << error;
    EXPECT_GE(audio().clipCount(), 9);  // every sound the game's effect players name, and more

    EffectPlayer& player = SceneObject::Create("Umbrella").AddComponent<EffectPlayer>();
    player.effects = {{EffectKind::Sound, "Umbrella_Open", 1.0f, 0.0f, true},  // names match ignoring case
                      {EffectKind::Particles, "umbrella_open", 1.0f, 0.0f, true},
                      {EffectKind::Sound, "kazoo", 1.0f, 0.0f, true}};
    player.PlayFeedbacks();
    player.PlayFeedbacks();
    EXPECT_EQ(audio().playingCount(), 2);        // the particle effect of the same name is not a sound
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);  // the missing one, reported once
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "kazoo"));
    // umbrella_open.wav lasts under a fifth of a second.
    EXPECT_TRUE(WaitFor([&] { return audio().playingCount() == 0; }));

    // More plays than voices: the oldest are cut, the count never exceeds the voices.
    for (int i = 0; i < AudioPlayer::kVoices + 5; ++i) {
        EXPECT_TRUE(audio().Play("rain"));
    }
    EXPECT_EQ(audio().playingCount(), AudioPlayer::kVoices);
    audio().Close();
    EXPECT_FALSE(audio().Play("rain"));
    player.PlayFeedbacks();  // no listener left on a closed player
}

TEST_F(AudioPlayerTest, MutedNothingStartsAndWhatPlaysFallsSilentAtOnce) {
    Content::SetRoot(std::string(CANOPY_SOURCE_DIR) + "/content");
    std::string error;
    ASSERT_TRUE(audio().Open(error)) << error;
    ASSERT_TRUE(audio().Play("rain"));
    AudioPlayer::SetMuted(true);
    EXPECT_TRUE(AudioPlayer::isMuted());
    EXPECT_TRUE(WaitFor([&] { return audio().playingCount() == 0; })) << "the playing sound is cut";
    EXPECT_FALSE(audio().Play("rain"));
    EffectPlayer& player = SceneObject::Create("Umbrella").AddComponent<EffectPlayer>();
    player.effects = {{EffectKind::Sound, "umbrella_open", 1.0f, 0.0f, true}};
    player.PlayFeedbacks();
    EXPECT_EQ(audio().playingCount(), 0);
    EXPECT_EQ(EffectSystem::Current().Count(EffectKind::Sound), 1) << "still published, only not heard";

    AudioPlayer::SetMuted(false);
    EXPECT_EQ(audio().playingCount(), 0) << "nothing cut comes back";
    EXPECT_TRUE(audio().Play("rain"));
    EXPECT_EQ(audio().playingCount(), 1);
    audio().Close();
}

TEST_F(AudioPlayerTest, NoSoundsFolderMeansSilenceNotFailure) {
    Content::SetRoot(dataDir());
    std::string error;
    ASSERT_TRUE(audio().Open(error)) << error;
    EXPECT_EQ(audio().clipCount(), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "sounds"));
    EXPECT_FALSE(audio().Play("umbrella_open"));
}

}  // namespace
}  // namespace canopy::testing
