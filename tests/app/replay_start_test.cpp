// A replay plays the levels its recording started on, whatever save it meets, and leaves the
// player's data directory as it found it; recordings of the old format still replay, from the
// save; a recording that claims more frames than it can hold is refused at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/file_system.h"
#include "platform/input/touch_recording.h"
#include "tests/app/canopy_child.h"
#include "tests/support/engine_fixture.h"

#ifdef CANOPY_HAS_APP

namespace canopy::testing {
namespace {

// Every file under `dir` with its contents.
std::map<std::string, std::string> Snapshot(const std::string& dir) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, ec)) {
        files[entry.path().string()] =
            entry.is_regular_file() ? FileSystem::ReadFile(entry.path().string()).value_or("?") : "<dir>";
    }
    return files;
}

class ReplayStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(tmp_);
        std::filesystem::create_directories(player_);
    }
    [[nodiscard]] CanopyRun Canopy(std::vector<std::string> args) const {
        args.insert(args.begin(),
                    {"--headless", "--content-dir", std::string(CANOPY_SOURCE_DIR) + "/content"});
        // The replay's private directory goes here, so the test sees it removed.
        return RunCanopy(args, {.signalAfter = std::nullopt, .signal = 0, .env = {{"TMPDIR", tmp_}}});
    }
    void WriteSave(const std::string& dataDir, int index) const {
        std::filesystem::create_directories(dataDir);
        ASSERT_FALSE(FileSystem::WriteFileAtomic(dataDir + "/Save.save",
                                                 "{\"realLevelIndex\":" + std::to_string(index) + "}"));
    }
    // A recording of one won level, made on a save at `index`: its output and its file.
    void Record(int index, CanopyRun& run) const {
        WriteSave(dir_.File("recorder"), index);
        run = Canopy({"--autoplay", "--record", recording_, "--digest", "--data-dir", dir_.File("recorder")});
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_NE(run.out.find("level " + std::to_string(index + 1) + ": won"), std::string::npos) << run.out;
    }

    TempDir dir_;
    std::string tmp_ = dir_.File("tmp");
    std::string player_ = dir_.File("player");
    std::string recording_ = dir_.File("run.rec");
};

TEST_F(ReplayStartTest, AReplayPlaysTheRecordedLevelAndLeavesThePlayersDataAlone) {
    CanopyRun recorded;
    ASSERT_NO_FATAL_FAILURE(Record(4, recorded));
    // The player is further on, with preferences of their own.
    WriteSave(player_, 9);
    ASSERT_FALSE(FileSystem::WriteFileAtomic(player_ + "/preferences.json", "{\"SoundOn\":0}"));
    const std::map<std::string, std::string> before = Snapshot(player_);

    for (int time = 0; time < 2; ++time) {
        SCOPED_TRACE(time == 0 ? "first replay" : "second replay");
        const CanopyRun replayed = Canopy({"--replay", recording_, "--digest", "--data-dir", player_});
        ASSERT_EQ(replayed.status, 0) << replayed.err;
        EXPECT_EQ(replayed.out, recorded.out);  // level 5, the same frames and digest
        EXPECT_EQ(Snapshot(player_), before);
        EXPECT_TRUE(std::filesystem::is_empty(tmp_)) << "the private copy was left behind";
    }

    // Asked to, the replay keeps what it reached: the save the recorded run ended with.
    const CanopyRun kept = Canopy({"--replay", recording_, "--keep-progress", "--data-dir", player_});
    ASSERT_EQ(kept.status, 0) << kept.err;
    EXPECT_EQ(FileSystem::ReadFile(player_ + "/Save.save").value_or(""), "{\"realLevelIndex\":5}");
    EXPECT_EQ(FileSystem::ReadFile(player_ + "/preferences.json").value_or(""), "{\"SoundOn\":0}");
    EXPECT_FALSE(std::filesystem::exists(player_ + "/analytics.jsonl"));
}

// A recording of the format before the start record: it replays from the player's save, says so,
// and changes nothing.
TEST_F(ReplayStartTest, AnOldRecordingStartsFromTheSaveAndSaysSo) {
    CanopyRun recorded;
    ASSERT_NO_FATAL_FAILURE(Record(4, recorded));
    std::string error;
    std::optional<TouchRecording> recording =
        TouchRecording::Parse(FileSystem::ReadFile(recording_).value_or(""), error);
    ASSERT_TRUE(recording) << error;
    recording->version = TouchRecording::kOldFormatVersion;
    const std::string old = recording->ToText();
    ASSERT_EQ(old.rfind("canopy-touches 1\n", 0), 0u);
    ASSERT_EQ(old.find("\nstart "), std::string::npos);
    ASSERT_FALSE(FileSystem::WriteFileAtomic(recording_, old));

    WriteSave(player_, 4);
    const std::map<std::string, std::string> before = Snapshot(player_);
    const CanopyRun replayed = Canopy({"--replay", recording_, "--digest", "--data-dir", player_});
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(replayed.out, recorded.out);
    EXPECT_NE(replayed.err.find("is of format 1, which does not hold the level it started from"),
              std::string::npos)
        << replayed.err;
    EXPECT_EQ(Snapshot(player_), before);

    // On another save it plays what that save says: the old format knew no better.
    WriteSave(player_, 9);
    const CanopyRun other = Canopy({"--replay", recording_, "--data-dir", player_});
    EXPECT_EQ(other.status, 0) << other.err;
    EXPECT_EQ(other.out.find("level 5: "), std::string::npos) << other.out;
    EXPECT_EQ(FileSystem::ReadFile(player_ + "/Save.save").value_or(""), "{\"realLevelIndex\":9}");
}

// A short file claiming a billion frames would run for hours: refused at once, status 2.
TEST_F(ReplayStartTest, AFrameCountTheFileCannotHoldIsRefused) {
    CanopyRun recorded;
    ASSERT_NO_FATAL_FAILURE(Record(0, recorded));
    std::string error;
    std::optional<TouchRecording> recording =
        TouchRecording::Parse(FileSystem::ReadFile(recording_).value_or(""), error);
    ASSERT_TRUE(recording) << error;
    for (const int version : {TouchRecording::kOldFormatVersion, TouchRecording::kFormatVersion}) {
        SCOPED_TRACE("format " + std::to_string(version));
        TouchRecording forged = *recording;
        forged.version = version;
        std::string text = forged.ToText();
        const std::string frames = "\nframes " + std::to_string(recording->frames) + "\n";
        const std::size_t at = text.find(frames);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, frames.size(), "\nframes 1000000000\n");
        text.resize(text.rfind("check "));
        text += TouchRecording::CheckLine(text) + "\n";
        ASSERT_LT(text.size(), 4096u);
        ASSERT_FALSE(FileSystem::WriteFileAtomic(recording_, text));

        const CanopyRun replayed = Canopy({"--replay", recording_, "--data-dir", player_});
        EXPECT_EQ(replayed.status, 2) << replayed.err;
        EXPECT_NE(replayed.err.find("claims 1000000000 frames"), std::string::npos) << replayed.err;
        EXPECT_NE(replayed.err.find("cannot be that long"), std::string::npos) << replayed.err;
        EXPECT_LT(replayed.took.count(), 30000);
    }
}

}  // namespace
}  // namespace canopy::testing

#endif  // CANOPY_HAS_APP
