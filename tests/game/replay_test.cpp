#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/autoplay_run.h"
#include "game/run_session.h"
#include "platform/content/content.h"
#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/core/file_system.h"
#include "platform/core/scene_manager.h"
#include "platform/input/screen.h"
#include "tests/support/engine_fixture.h"

namespace game::testing {
namespace {

using canopy::testing::TempDir;

struct RunOutput {
    bool opened = false;
    std::vector<std::string> lines;  // attempt lines, then the final position and the digest
    std::string save;
};

// One headless run as the executable makes it: a fresh engine on `dataDir`, the shipped content,
// a session around every frame.
RunOutput RunHeadless(const RunSessionOptions& options, const std::string& dataDir, int levels,
                      AutoplayBot::Mode mode = AutoplayBot::Mode::Right) {
    RunOutput out;
    std::optional<RunSession> slot;  // the session outlives the engine, as in the executable
    canopy::EngineOptions engineOptions;
    engineOptions.persistentDataPath = dataDir;
    canopy::Engine engine(engineOptions, std::make_unique<canopy::ManualClock>(1.0 / 60.0));
    canopy::Screen::SetSize(1080, 1920);
    canopy::Content::SetRoot(std::string(CANOPY_SOURCE_DIR) + "/content");
    EXPECT_TRUE(canopy::Content::UseBuildList());
    RunSession& session = slot.emplace(options);
    out.opened = session.Open();
    if (!out.opened) {
        return out;
    }
    canopy::SceneManager::LoadScene(0);
    session.RunFrame(engine);
    const auto report = [&](const AttemptResult& r) { out.lines.push_back(DescribeAttempt(r)); };
    if (session.Replaying()) {
        session.Replay(engine, report);
    } else {
        AutoplayRunOptions autoplay = session.AutoplayOptions(engine);
        autoplay.attempts = levels;
        autoplay.mode = mode;
        EXPECT_TRUE(RunAutoplay(engine, autoplay, report));
    }
    EXPECT_TRUE(session.Close([&](const std::string& line) { out.lines.push_back(line); }));
    out.save = canopy::FileSystem::ReadFile(dataDir + "/Save.save").value_or("<none>");
    return out;
}

class ReplayTest : public ::testing::Test {
protected:
    TempDir recordDir;
    canopy::LogCapture log;
    [[nodiscard]] std::string Recording() const { return recordDir.File("run.rec"); }
};

// A won level and a lost one (the wrong bot) recorded, then replayed twice in this process: the
// attempt lines, the runner's final position, the digest of every frame and the save are the same.
TEST_F(ReplayTest, ReplaysGiveTheRecordedRunBitForBit) {
    for (const AutoplayBot::Mode mode : {AutoplayBot::Mode::Right, AutoplayBot::Mode::Wrong}) {
        SCOPED_TRACE(mode == AutoplayBot::Mode::Right ? "right" : "wrong");
        RunSessionOptions record;
        record.recordPath = Recording();
        record.digest = true;
        // The recording run's lines come from the bot; the replay's from what is on screen.
        const RunOutput recorded = RunHeadless(record, recordDir.path(), 2, mode);
        ASSERT_EQ(recorded.lines.size(), 4u);
        EXPECT_NE(recorded.lines[2], "final position none");

        RunSessionOptions replay;
        replay.replayPath = Recording();
        replay.digest = true;
        replay.keepProgress = true;  // a replay leaves the save alone unless asked
        for (int time = 0; time < 2; ++time) {
            SCOPED_TRACE(time == 0 ? "first replay" : "second replay");
            TempDir dataDir;
            const RunOutput replayed = RunHeadless(replay, dataDir.path(), 0);
            ASSERT_TRUE(replayed.opened);
            EXPECT_EQ(replayed.lines, recorded.lines);
            EXPECT_EQ(replayed.save, recorded.save);
        }
        std::filesystem::remove(recordDir.File("Save.save"));
    }
}

// Damaged files and files made on other content are refused before a frame runs, saying why.
TEST_F(ReplayTest, DamagedOrForeignRecordingsAreRefused) {
    RunSessionOptions record;
    record.recordPath = Recording();
    ASSERT_TRUE(RunHeadless(record, recordDir.path(), 1).opened);
    const std::string good = canopy::FileSystem::ReadFile(Recording()).value();
    std::string error;
    const std::optional<canopy::TouchRecording> parsed = canopy::TouchRecording::Parse(good, error);
    ASSERT_TRUE(parsed) << error;

    canopy::TouchRecording foreign = *parsed;
    foreign.contentVersion = "0000000000000000";
    canopy::TouchRecording doubled = *parsed;  // a finger that begins while it is down
    doubled.touches.insert(doubled.touches.begin() + 1, doubled.touches.front());
    doubled.touches[1].frame = doubled.touches[0].frame;
    std::string flipped = good;
    flipped[flipped.size() / 2] ^= 0x01;

    struct Case {
        const char* name;
        std::string text;
        const char* says;
    } cases[] = {
        {"a flipped bit", flipped, "checksum does not match"},
        {"cut short", good.substr(0, good.size() / 2), "cut short"},
        {"empty", "", "not a touch recording"},
        {"another kind of file", "{\"realLevelIndex\":3}\n", "not a touch recording"},
        {"other content", foreign.ToText(), "made on other content"},
        {"impossible touches", doubled.ToText(), "has two entries in frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(canopy::FileSystem::WriteFileAtomic(Recording(), c.text));
        RunSessionOptions replay;
        replay.replayPath = Recording();
        TempDir dataDir;
        log.Clear();
        EXPECT_FALSE(RunHeadless(replay, dataDir.path(), 0).opened);
        EXPECT_TRUE(log.Contains(canopy::LogLevel::Error, "cannot be replayed"));
        EXPECT_TRUE(log.Contains(canopy::LogLevel::Error, c.says));
    }
    RunSessionOptions missing;
    missing.replayPath = recordDir.File("no-such.rec");
    TempDir dataDir;
    EXPECT_FALSE(RunHeadless(missing, dataDir.path(), 0).opened);
}

}  // namespace
}  // namespace game::testing
