#include "game/run_sounds.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "game/autoplay_run.h"
#include "platform/audio/audio_player.h"
#include "platform/core/engine.h"
#include "platform/services/effect_player.h"
#include "tests/game/main_scene_fixture.h"

namespace game::testing {
namespace {

using canopy::AudioPlayer;

struct Happening {
    double time = 0.0;  // the engine's real time of the frame it was seen in
    std::string what;
};

// What a player notices of a run, read from the game's own state frame by frame (not from what
// the game chose to play), plus every sound effect the game published.
class RunWatcher {
public:
    void Look(double now) {
        const PlayerController* runner = PlayerController::Instance();
        if (!runner) {
            return;
        }
        const ECharacterState state = runner->State();
        const bool running = state == ECharacterState::Running || state == ECharacterState::Flying ||
                             state == ECharacterState::Suffering;
        // A touch that starts the run begins while the runner still waits.
        const bool wasRunning = state_ == ECharacterState::Running || state_ == ECharacterState::Flying ||
                                state_ == ECharacterState::Suffering;
        if (!wasRunning) {
            for (const canopy::Touch& t : canopy::Input::touches()) {
                if (t.phase == canopy::TouchPhase::Began) {
                    Add(now, "touch on a screen control");
                }
            }
        }
        if (state != state_) {
            if (state == ECharacterState::Fall) {
                Add(now, "runner falls");
            } else if (state == ECharacterState::Win) {
                Add(now, "runner crosses the finish");
            }
            state_ = state;
        }
        const Obstacle* zone = running ? runner->CurrentObstacle() : nullptr;
        if (zone != zone_ && zone) {
            Add(now, "runner enters zone of type " +
                         std::to_string(static_cast<int>(zone->Definition()->ObstacleType())));
        }
        zone_ = zone;
        if (const Umbrella* umbrella = runner->umbrella.Get()) {
            if (umbrella->IsBroken() && !broken_) {
                Add(now, "umbrella breaks");
            }
            if (umbrella->State() != umbrellaState_ && !umbrella->IsBroken() && !broken_) {
                if (umbrella->State() == EUmbrellaState::Opened) {
                    Add(now, "umbrella opens");
                } else if (umbrella->State() == EUmbrellaState::Closed) {
                    Add(now, "umbrella closes");
                }
            }
            if (broken_ && !umbrella->IsBroken()) {
                Add(now, "umbrella repaired");
            }
            umbrellaState_ = umbrella->State();
            broken_ = umbrella->IsBroken();
        }
        const QuorvelTools::Menus::Menu* fail =
            QuorvelTools::Menus::MenuManager::Instance()->MenuList().Fail();
        const bool failShown = fail && fail->IsDisplayed();
        if (failShown && !failShown_) {
            Add(now, "fail screen");
        }
        failShown_ = failShown;
        const auto& history = canopy::EffectSystem::Current().history();
        for (const canopy::PlayedEffect& p : history) {
            if (p.frame > lastEffectFrame_ && p.effect.kind == canopy::EffectKind::Sound) {
                Add(now, "sound effect " + p.effect.name);
            }
        }
        if (!history.empty()) {
            lastEffectFrame_ = std::max(lastEffectFrame_, history.back().frame);
        }
    }
    // Only what happens from now on can be heard.
    void Begin() { lastEffectFrame_ = canopy::Time::frameCount(); }
    std::vector<Happening> happenings;

private:
    void Add(double now, std::string what) { happenings.push_back({now, std::move(what)}); }
    ECharacterState state_ = ECharacterState::Idle;
    const Obstacle* zone_ = nullptr;
    EUmbrellaState umbrellaState_ = EUmbrellaState::Closed;
    bool broken_ = false;
    bool failShown_ = false;
    std::int64_t lastEffectFrame_ = -1;
};

// The bot plays level 1 with the sound captured by SDL's disk driver, on the Frames clocking, so
// the file holds the mix sample for sample against the engine's clock.
class RunSoundsTest : public MainSceneFixture {
protected:
    void SetUp() override {
        capture_ = dataDir() + "/mix.raw";
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "disk");
        setenv("SDL_DISKAUDIOFILE", capture_.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);  // the device takes samples as fast as frames make them
    }
    void TearDown() override {
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
    }

    void PlayLevel(AutoplayBot::Mode mode, int index = 0) {
        WriteSave("{\"realLevelIndex\":" + std::to_string(index) + "}");
        Boot();
        AudioPlayer& audio = engine().Module<AudioPlayer>();
        std::string error;
        ASSERT_TRUE(audio.Open(error, AudioPlayer::Clocking::Frames)) << error;
        ASSERT_EQ(audio.channels(), 2);
        // A stretch of music alone, once it has faded in: how loud the music gets by itself.
        Frames(60);
        musicFrom = canopy::Time::realtimeSinceStartupAsDouble();
        Frames(120);
        musicTo = canopy::Time::realtimeSinceStartupAsDouble();
        watcher.Begin();
        AutoplayRunOptions options;
        options.mode = mode;
        options.runFrame = [&] {
            engine().Frame(options.frameSeconds);
            watcher.Look(canopy::Time::realtimeSinceStartupAsDouble());
            if (everyFrame) {
                everyFrame(audio);
            }
        };
        std::vector<AttemptResult> results;
        ASSERT_TRUE(RunAutoplay(engine(), options, [&](const AttemptResult& r) { results.push_back(r); }));
        ASSERT_EQ(results.size(), 1u);
        won = results[0].won;
        Frames(30);  // the fail or win sound rings on a little
        frequency = audio.frequency();
        streamStart = audio.streamStart();
        audio.Close();  // first: the device may still be taking what the last frames queued
        const std::int64_t taken = audio.deviceFrames();
        EXPECT_EQ(audio.underrunFrames(), 0) << "the device never ran ahead of the frames";

        std::ifstream in(capture_, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        samples.resize(bytes.size() / sizeof(std::int16_t));
        std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(std::int16_t));
        // The device writes silence while it opens; the stream begins at its first sample not 0.
        const auto first =
            std::find_if(samples.begin(), samples.end(), [](std::int16_t v) { return v != 0; });
        ASSERT_NE(first, samples.end());
        lead = (first - samples.begin()) / 2;
        ASSERT_GE(static_cast<std::int64_t>(samples.size() / 2) - lead, taken - 1024)
            << "the device took what the frames made, give or take its last buffer";
    }

    // Loudness of frames [from, from + count) of the captured stereo stream, as a fraction of full scale.
    [[nodiscard]] double Rms(std::int64_t from, std::int64_t count) const {
        double sum = 0.0;
        std::int64_t n = 0;
        for (std::int64_t f = std::max<std::int64_t>(0, from); f < from + count; ++f) {
            for (int c = 0; c < 2; ++c) {
                const auto i = static_cast<std::size_t>(f * 2 + c);
                if (i < samples.size()) {
                    const double s = samples[i] / 32768.0;
                    sum += s * s;
                    ++n;
                }
            }
        }
        return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
    }
    [[nodiscard]] std::int64_t FrameAt(double time) const {
        return lead + static_cast<std::int64_t>(std::floor((time - streamStart) * frequency));
    }
    [[nodiscard]] std::int64_t Block() const { return frequency / 200; }  // 5 ms
    // The loudest 5 ms of the music alone.
    [[nodiscard]] double MusicPeak() const {
        double peak = 0.0;
        for (std::int64_t f = FrameAt(musicFrom); f + Block() <= FrameAt(musicTo); f += Block()) {
            peak = std::max(peak, Rms(f, Block()));
        }
        return peak;
    }
    // Milliseconds from `time` to the first 5 ms block, within 50 ms, at least 3 dB louder than the
    // 20 ms before it and than the music ever is by itself: a new sound has begun, and stands out
    // over the music. Negative when none did.
    [[nodiscard]] double Onset(double time, double musicPeak) const {
        const std::int64_t at = FrameAt(time);
        const std::int64_t block = Block();
        const double before = std::max(Rms(at - 4 * block, 4 * block), musicPeak);
        for (std::int64_t b = 0; b < 10; ++b) {
            if (Rms(at + b * block, block) >= before * 1.41) {
                return static_cast<double>(b * block) * 1000.0 / frequency;
            }
        }
        return -1.0;
    }

    void CheckEverythingIsHeardAndNothingClips() {
        ASSERT_FALSE(watcher.happenings.empty());
        int peak = 0;
        for (std::int16_t s : samples) {
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        }
        const double peakDb = 20.0 * std::log10(std::max(1, peak) / 32768.0);
        EXPECT_LE(peakDb, -1.0) << "the mix peaks above -1 dBFS";
        EXPECT_GT(peakDb, -12.0) << "the mix is nearly silent";
        // The music runs under everything, quietly.
        const double musicRms = Rms(FrameAt(musicFrom), FrameAt(musicTo) - FrameAt(musicFrom));
        EXPECT_GT(musicRms, 0.003);
        EXPECT_LT(musicRms, 0.1);
        const double musicPeak = MusicPeak();

        double worst = 0.0;
        double groupStart = -1.0;
        for (const Happening& h : watcher.happenings) {
            // Happenings within 50 ms of one another sound as one: the first of them must be heard.
            if (!std::getenv("CANOPY_TRACE_SOUNDS") && groupStart >= 0.0 && h.time - groupStart < 0.05) {
                continue;
            }
            groupStart = h.time;
            const double ms = Onset(h.time, musicPeak);
            if (std::getenv("CANOPY_TRACE_SOUNDS")) {
                std::printf("%8.3f s  %5.1f ms  %s\n", h.time, ms, h.what.c_str());
            }
            EXPECT_GE(ms, 0.0) << "nothing heard within 50 ms of \"" << h.what << "\" at " << h.time << " s";
            worst = std::max(worst, ms);
        }
        RecordProperty("peak_dbfs", std::to_string(peakDb));
        RecordProperty("worst_onset_ms", std::to_string(worst));
        std::printf(
            "%zu happenings, peak %.2f dBFS, worst onset %.1f ms, music %.1f dBFS RMS (loudest %.1f)\n",
            watcher.happenings.size(), peakDb, worst, 20.0 * std::log10(musicRms),
            20.0 * std::log10(musicPeak));
    }
    [[nodiscard]] bool Saw(const std::string& what) const {
        return std::any_of(watcher.happenings.begin(), watcher.happenings.end(),
                           [&](const Happening& h) { return h.what == what; });
    }

    RunWatcher watcher;
    std::function<void(AudioPlayer&)> everyFrame;
    std::vector<std::int16_t> samples;
    std::int64_t lead = 0;
    int frequency = 44100;
    double streamStart = 0.0;
    double musicFrom = 0.0;
    double musicTo = 0.0;
    bool won = false;

private:
    std::string capture_;
};

TEST_F(RunSoundsTest, EveryHappeningOfAWinIsHeardWithinFiftyMillisecondsAndNothingClips) {
    PlayLevel(AutoplayBot::Mode::Right);
    EXPECT_TRUE(won);
    for (const char* what : {"touch on a screen control", "umbrella opens", "umbrella closes",
                             "runner crosses the finish", "sound effect win", "sound effect tap"}) {
        EXPECT_TRUE(Saw(what)) << what;
    }
    CheckEverythingIsHeardAndNothingClips();
}

TEST_F(RunSoundsTest, EveryHappeningOfALossIsHeardWithinFiftyMillisecondsAndNothingClips) {
    PlayLevel(AutoplayBot::Mode::Wrong);
    EXPECT_FALSE(won);
    for (const char* what : {"runner falls", "fail screen", "sound effect fall", "sound effect fail"}) {
        EXPECT_TRUE(Saw(what)) << what;
    }
    CheckEverythingIsHeardAndNothingClips();
}

// The umbrella shrunk below its minimum in flight breaks: the break is heard in its frame like
// everything else (not once its animation is over), and the drop into the gap after it.
TEST_F(RunSoundsTest, AnUmbrellaBreakingInFlightIsHeardWithinFiftyMilliseconds) {
    bool broke = false;
    everyFrame = [&](AudioPlayer&) {
        PlayerController* runner = PlayerController::Instance();
        Umbrella* umbrella = runner ? runner->umbrella.Get() : nullptr;
        // Over the first gap, open: as if the glide had used the umbrella up.
        if (!broke && umbrella && runner->State() == ECharacterState::Flying &&
            umbrella->State() == EUmbrellaState::Opened) {
            broke = true;
            umbrella->DecreaseSize(10.0f, false, true);
        }
    };
    PlayLevel(AutoplayBot::Mode::Right);
    ASSERT_TRUE(broke) << "the runner never flew";
    EXPECT_FALSE(won);
    for (const char* what : {"umbrella breaks", "sound effect umbrella_break", "runner falls"}) {
        EXPECT_TRUE(Saw(what)) << what;
    }
    CheckEverythingIsHeardAndNothingClips();
}

// The first shipped level with all three kinds of zone.
int ZoneLevel() {
    for (int i = 0; i < 12; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "/content/level_templates/level_%02d.json", i + 1);
        std::ifstream in(std::string(CANOPY_SOURCE_DIR) + name);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (text.find("flying_fans") != std::string::npos && text.find("facing_fans") != std::string::npos &&
            text.find("clouds") != std::string::npos) {
            return i;
        }
    }
    return -1;
}

// Each zone's loop sounds while the runner is in it (knocked down there too) and only then; the
// right bot meets every kind, the wrong one loses wherever it does with no loop left sounding.
class ZoneLoopsTest : public RunSoundsTest, public ::testing::WithParamInterface<AutoplayBot::Mode> {};

TEST_P(ZoneLoopsTest, EachZoneLoopsItsSoundWhileTheRunnerIsInItAndOnlyThen) {
    const int index = ZoneLevel();
    ASSERT_GE(index, 0) << "no shipped level has upward fans, fans against and clouds";
    static constexpr const char* kLoops[] = {"wind", "gust", "rain"};  // by obstacle type
    std::array<int, 3> framesIn{};
    int mismatches = 0;
    everyFrame = [&](AudioPlayer& audio) {
        const PlayerController* runner = PlayerController::Instance();
        const ECharacterState state = runner ? runner->State() : ECharacterState::Idle;
        const bool inPlay = state != ECharacterState::Idle && state != ECharacterState::Win;
        const Obstacle* zone = runner && inPlay ? runner->CurrentObstacle() : nullptr;
        const int type = zone ? static_cast<int>(zone->Definition()->ObstacleType()) : -1;
        for (int k = 0; k < 3; ++k) {
            framesIn[static_cast<std::size_t>(k)] += type == k ? 1 : 0;
            if (audio.isLooping(kLoops[k]) != (type == k)) {
                ADD_FAILURE_AT(__FILE__, __LINE__) << kLoops[k] << " loop is " << audio.isLooping(kLoops[k])
                                                   << " at " << canopy::Time::realtimeSinceStartupAsDouble();
                ++mismatches;
            }
        }
        ASSERT_LT(mismatches, 5);
    };
    PlayLevel(GetParam(), index);
    if (GetParam() == AutoplayBot::Mode::Right) {
        EXPECT_TRUE(won);
        for (int k = 0; k < 3; ++k) {
            EXPECT_GT(framesIn[static_cast<std::size_t>(k)], 0) << kLoops[k];
            EXPECT_TRUE(Saw("runner enters zone of type " + std::to_string(k))) << kLoops[k];
        }
    } else {
        EXPECT_FALSE(won);
        EXPECT_TRUE(Saw("runner falls"));
    }
    CheckEverythingIsHeardAndNothingClips();
}

INSTANTIATE_TEST_SUITE_P(Bots, ZoneLoopsTest,
                         ::testing::Values(AutoplayBot::Mode::Right, AutoplayBot::Mode::Wrong),
                         [](const ::testing::TestParamInfo<AutoplayBot::Mode>& info) {
                             return info.param == AutoplayBot::Mode::Right ? "Right" : "Wrong";
                         });

}  // namespace
}  // namespace game::testing
