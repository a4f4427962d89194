#include "platform/audio/audio_player.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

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

TEST_F(AudioPlayerTest, NoSoundsFolderMeansSilenceNotFailure) {
    Content::SetRoot(dataDir());
    std::string error;
    ASSERT_TRUE(audio().Open(error)) << error;
    EXPECT_EQ(audio().clipCount(), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "sounds"));
    EXPECT_FALSE(audio().Play("umbrella_open"));
}

// Opened on a thread, as the windowed game does while its first frame is made: nothing sounds and
// nothing is logged from that thread until FinishOpen, which then gives what Open gives, the
// loops that began meanwhile included.
TEST_F(AudioPlayerTest, OpenedOnAThreadTheSoundsGoLiveAtFinishOpenWithTheLoopsBegunMeanwhile) {
    Content::SetRoot(std::string(CANOPY_SOURCE_DIR) + "/content");
    EffectPlayer& music = SceneObject::Create("Music").AddComponent<EffectPlayer>();
    music.effects = {{EffectKind::Sound, "music", 1.0f, 0.0f, true, true}};
    audio().BeginOpen();
    EXPECT_TRUE(audio().isOpening());
    EXPECT_FALSE(audio().isOpen());
    music.PlayFeedbacks();
    EXPECT_FALSE(audio().Play("tap"));  // not open yet
    audio().BeginOpen();                // a second start changes nothing
    std::string error;
    ASSERT_TRUE(audio().FinishOpen(error)) << error;
    EXPECT_FALSE(audio().isOpening());
    EXPECT_TRUE(audio().isOpen());
    EXPECT_GE(audio().clipCount(), 9);
    EXPECT_TRUE(audio().isLooping("music"));
    EXPECT_TRUE(audio().Play("tap"));
    EXPECT_TRUE(audio().FinishOpen(error));  // already open
    audio().Close();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

// Every way of opening ends the same when there is no sound device, or no sounds: a defined
// result and a message on the main thread; closing while the thread still opens leaves nothing
// open, and a later open works.
TEST_F(AudioPlayerTest, EveryWayOfOpeningFailsOrStaysSilentTheSameWay) {
    enum class Way { Open, OnAThread, ClosedWhileOpening };
    struct Case {
        const char* name;
        Way way;
        const char* driver;
        bool sounds;
        bool opens;
    };
    const Case cases[] = {
        {"no such driver, opened in place", Way::Open, "no-such-driver", true, false},
        {"no such driver, on a thread", Way::OnAThread, "no-such-driver", true, false},
        {"no sounds folder, opened in place", Way::Open, "dummy", false, true},
        {"no sounds folder, on a thread", Way::OnAThread, "dummy", false, true},
        {"closed while the thread opens", Way::ClosedWhileOpening, "dummy", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture seen;
        SDL_SetHint(SDL_HINT_AUDIODRIVER, c.driver);
        Content::SetRoot(c.sounds ? std::string(CANOPY_SOURCE_DIR) + "/content" : dataDir());
        std::string error;
        bool opened = false;
        if (c.way == Way::Open) {
            opened = audio().Open(error);
        } else {
            audio().BeginOpen();
            EXPECT_EQ(seen.Count(LogLevel::Warning) + seen.Count(LogLevel::Error), 0);
            if (c.way == Way::ClosedWhileOpening) {
                audio().Close();
            } else {
                opened = audio().FinishOpen(error);
            }
        }
        EXPECT_EQ(opened, c.opens);
        EXPECT_EQ(audio().isOpen(), c.opens);
        EXPECT_FALSE(audio().isOpening());
        EXPECT_EQ(error.empty(), c.opens || c.way == Way::ClosedWhileOpening) << error;
        EXPECT_EQ(seen.Contains(LogLevel::Warning, "No sounds folder"), !c.sounds && c.opens);
        EXPECT_FALSE(audio().Play("tap"));
        audio().Close();
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    }
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    Content::SetRoot(std::string(CANOPY_SOURCE_DIR) + "/content");
    std::string error;
    EXPECT_TRUE(audio().Open(error)) << error;
    EXPECT_TRUE(audio().Play("tap"));
}

// SDL's disk driver and the Frames clocking: the captured file is the mix, frame for frame.
class CapturedMixTest : public EngineFixture {
protected:
    void SetUp() override {
        capture_ = dataDir() + "/mix.raw";
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "disk");
        setenv("SDL_DISKAUDIOFILE", capture_.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
        Content::SetRoot(std::string(CANOPY_SOURCE_DIR) + "/content");
        std::string error;
        ASSERT_TRUE(audio().Open(error, AudioPlayer::Clocking::Frames)) << error;
    }
    void TearDown() override {
        audio().Close();
        AudioPlayer::SetMuted(false);
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
    }
    AudioPlayer& audio() { return engine().Module<AudioPlayer>(); }
    // Closes the device and returns the captured samples from the stream's start.
    std::vector<std::int16_t> Capture() {
        audio().Close();
        std::ifstream in(capture_, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        // The device writes silence while it opens; the stream begins at its first sample not 0.
        const auto first =
            std::find_if(samples.begin(), samples.end(), [](std::int16_t v) { return v != 0; });
        samples.erase(samples.begin(), samples.begin() + (first - samples.begin()) / 2 * 2);
        return samples;
    }
    // Largest magnitude over the seconds [from, to) of the stream.
    static int Peak(const std::vector<std::int16_t>& s, double from, double to) {
        int peak = 0;
        for (auto i = static_cast<std::size_t>(from * 44100) * 2; i < s.size() && i < to * 44100 * 2; ++i) {
            peak = std::max(peak, std::abs(static_cast<int>(s[i])));
        }
        return peak;
    }

private:
    std::string capture_;
};

TEST_F(CapturedMixTest, ManyLoudSoundsAtOnceAreLimitedBelowTheCeilingNotWrapped) {
    Frames(6);
    for (int i = 0; i < AudioPlayer::kVoices; ++i) {
        ASSERT_TRUE(audio().Play(i % 2 ? "win" : "umbrella_break", 1.0f));
    }
    Frames(30);
    const std::vector<std::int16_t> s = Capture();
    const int ceiling = static_cast<int>(AudioPlayer::kCeiling * 32767.0f) + 1;
    EXPECT_LE(Peak(s, 0.0, 1.0), ceiling);
    // Limited, not silenced: the burst sits just under the ceiling, and its first 50 ms never flip
    // from a near-full positive sample to a near-full negative one, which is what wrapping does.
    EXPECT_GE(Peak(s, 0.1, 0.3), ceiling * 9 / 10);
    for (std::size_t i = 2; i < s.size(); ++i) {
        ASSERT_LT(std::abs(s[i] - s[i - 2]), 40000) << "sample " << i;
    }
}

TEST_F(CapturedMixTest, MutingSilencesTheMixWithinAFewMillisecondsAndUnmutingBringsItBack) {
    Frames(6);
    ASSERT_TRUE(audio().StartLoop("music", 1.0f, 0.06f));
    Frames(30);  // 0.5 s: heard
    AudioPlayer::SetMuted(true);
    EXPECT_TRUE(AudioPlayer::isMuted());
    Frames(30);  // 0.5 s to 1.0 s: silent after the 20 ms fade
    AudioPlayer::SetMuted(false);
    Frames(30);
    const std::vector<std::int16_t> s = Capture();
    EXPECT_GT(Peak(s, 0.2, 0.6), 1000);
    EXPECT_EQ(Peak(s, 0.65, 1.1), 0);
    EXPECT_GT(Peak(s, 1.2, 1.5), 1000);
}

TEST_F(CapturedMixTest, ALoopSoundsOnceRunsUntilItsPlayerStopsOrGoesAndFadesBackInWhenStartedAgain) {
    SceneObject& holder = SceneObject::Create("Zone");
    EffectPlayer& rain = holder.AddComponent<EffectPlayer>();
    rain.effects = {{EffectKind::Sound, "rain", 1.0f, 0.0f, true, true, 0.3f}};
    EffectPlayer& other = SceneObject::Create("Other").AddComponent<EffectPlayer>();
    other.effects = rain.effects;

    rain.PlayFeedbacks();
    rain.PlayFeedbacks();
    Frames(150);  // 2.5 s: longer than the 2 s clip, which loops on
    EXPECT_EQ(audio().playingCount(), 1) << "a clip loops on one voice";
    EXPECT_TRUE(audio().isLooping("rain"));
    audio().StopLoop("rain", 0.3f, &other);  // not the one holding it
    EXPECT_TRUE(audio().isLooping("rain"));

    rain.StopFeedbacks();
    EXPECT_FALSE(audio().isLooping("rain"));
    EXPECT_TRUE(EffectSystem::Current().loops().empty());
    Frames(60);  // 1 s: past the fade
    EXPECT_EQ(audio().playingCount(), 0);

    // A loop whose player is destroyed fades out; another player's start takes it over instead.
    rain.PlayFeedbacks();
    Frames(6);
    Object::Destroy(holder);
    Frames(1);
    EXPECT_FALSE(audio().isLooping("rain"));
    other.PlayFeedbacks();
    EXPECT_TRUE(audio().isLooping("rain"));
    Frames(90);
    EXPECT_EQ(audio().playingCount(), 1);

    const std::vector<std::int16_t> s = Capture();
    EXPECT_GT(Peak(s, 0.1, 2.0), 3000);
    EXPECT_GT(Peak(s, 2.05, 2.45), 3000);  // past the clip's end
    EXPECT_EQ(Peak(s, 2.85, 3.45), 0);     // stopped at 2.5 s and faded
    EXPECT_GT(Peak(s, 3.55, 5.0), 3000);   // started again at 3.5 s, then taken over without a gap
}

}  // namespace
}  // namespace canopy::testing
