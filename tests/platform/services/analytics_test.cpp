/*
 * Checks the analytics log as it lands on disk and in the game's log. Level trackers turn progress
 * calls into events, and the tests read them back as one JSON object per line, in the order they
 * were sent. Time moves only through the fixture's frames, so the expected seconds are exact. The
 * later tests put something other than a plain file at the path, or call Append directly with
 * enough lines to make the file turn over.
 */
#include "platform/services/analytics.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/file_system.h"
#include "tests/support/engine_fixture.h"

namespace canopy::testing {
namespace {

class AnalyticsTest : public EngineFixture {
protected:
    std::vector<nlohmann::json> Lines() {
        std::vector<nlohmann::json> out;
        std::ifstream in(Analytics::FilePath());
        std::string line;
        while (std::getline(in, line)) {
            // parse throws on a line that is not whole JSON, so a torn or blank line fails the
            // test. A file that cannot be opened gives an empty list.
            out.push_back(nlohmann::json::parse(line));
        }
        return out;
    }
};

TEST_F(AnalyticsTest, EachEventIsOneJsonLineAndOneInfoMessage) {
    EXPECT_EQ(Analytics::FilePath(), FileSystem::Join(dataDir(), "analytics.jsonl"));
    LevelTracker& level = Analytics::GetLevel(3);
    EXPECT_EQ(&level, &Analytics::GetLevel(3)) << "one tracker per level number";
    level.ProgressionStart();
    Frames(30, 0.5);  // 15 s of real time
    level.ProgressionComplete();
    level.PostTime();
    Analytics::GetLevel(4).ProgressionFailed();

    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    const char* events[] = {"ProgressionStart", "ProgressionComplete", "PostTime", "ProgressionFailed"};
    const int levels[] = {3, 3, 3, 4};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i]["event"], events[i]);
        EXPECT_EQ(lines[i]["level"], levels[i]);
    }
    // No frame runs between completion and PostTime, so the time since the start is still 30 x 0.5
    // = 15 s.
    EXPECT_DOUBLE_EQ(lines[2]["seconds"].get<double>(), 15.0);
    EXPECT_EQ(log.Count(LogLevel::Info), 4);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "\"event\":\"ProgressionFailed\",\"level\":4"));
}

TEST_F(AnalyticsTest, PostTimeWithoutStartReportsZero) {
    Analytics::GetLevel(1).PostTime();
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["seconds"], 0.0);
}

// A long run plays ever higher numbers: old trackers go, the one in play keeps its start time.
TEST_F(AnalyticsTest, ManyLevelNumbersKeepTheRecentTrackers) {
    // No frame runs inside this loop, so the levels share one start time and the kept trackers
    // must all report the same 15 s below.
    for (int level = 1; level <= 1000; ++level) {
        Analytics::GetLevel(level).ProgressionStart();
    }
    Frames(30, 0.5);
    for (int level = 1000 - static_cast<int>(Analytics::kMaxTrackers) + 1; level <= 1000; ++level) {
        Analytics::GetLevel(level).PostTime();
    }
    Analytics::GetLevel(1).PostTime();  // dropped long ago: a new tracker that never started
    const auto lines = Lines();
    // One line per start, one per kept tracker and one for the dropped level 1. The kept trackers'
    // times therefore begin at index 1000.
    ASSERT_EQ(lines.size(), 1000u + Analytics::kMaxTrackers + 1u);
    for (std::size_t i = 1000; i < 1000 + Analytics::kMaxTrackers; ++i) {
        EXPECT_DOUBLE_EQ(lines[i]["seconds"].get<double>(), 15.0) << lines[i].dump();
    }
    EXPECT_EQ(lines.back()["seconds"], 0.0);
}

// A directory where the file should be: writing fails, the game goes on, one warning is given.
TEST_F(AnalyticsTest, UnwritableFileWarnsOnceAndKeepsRunning) {
    // A directory blocks the write even for the superuser, whom file permissions would not stop.
    std::filesystem::create_directories(Analytics::FilePath());
    LevelTracker& level = Analytics::GetLevel(2);
    level.ProgressionStart();
    level.ProgressionFailed();
    level.PostTime();
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Analytics] cannot write"));
    EXPECT_EQ(log.Count(LogLevel::Info), 3) << "events are still logged";
    Frame();
}

TEST_F(AnalyticsTest, AFifoOrALinkByTheFilesNameIsLeftAloneAndTheGamePlaysOn) {
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "fifo" : "link");
        const std::string path = Analytics::FilePath();
        // Clears what the previous pass left; on the first pass there may be nothing, which remove
        // does not treat as an error.
        std::filesystem::remove(path);
        const TempDir elsewhere;
        const std::string outside = elsewhere.File("outside");
        std::ofstream(outside) << "";
        if (fifo) {
            // A plain blocking open of a FIFO for writing waits for a reader. None exists here, so
            // such an open would hang the test.
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        } else {
            std::filesystem::create_symlink(outside, path);
        }
        Analytics analytics;  // a fresh module warns anew
        EXPECT_FALSE(analytics.Append("{\"event\":\"x\"}")) << "returns at once, no reader needed";
        EXPECT_EQ(std::filesystem::file_size(outside), 0u) << "never written through a link";
        EXPECT_TRUE(log.Contains(LogLevel::Warning, fifo ? "a FIFO is there" : "a symbolic link is there"));
    }
}

TEST_F(AnalyticsTest, AFullFileBecomesTheOneOlderFile) {
    Analytics analytics;
    const std::string line(1000, 'x');
    // A line takes 1001 bytes with its newline, and the division rounds down to the whole lines
    // that fit in one file.
    const std::size_t perFile = Analytics::kRotateBytes / (line.size() + 1);
    // The first perFile lines fill the file and move to ".1", the next perFile replace them there,
    // and the last 10 start a new file of 10 x 1001 = 10010 bytes. The oldest lines are gone by
    // then.
    for (std::size_t i = 0; i < 2 * perFile + 10; ++i) {
        ASSERT_TRUE(analytics.Append(line));
    }
    const std::string path = Analytics::FilePath();
    EXPECT_LE(std::filesystem::file_size(path), Analytics::kRotateBytes);
    EXPECT_LE(std::filesystem::file_size(path + ".1"), Analytics::kRotateBytes);
    EXPECT_FALSE(std::filesystem::exists(path + ".2"));
    EXPECT_EQ(std::filesystem::file_size(path), 10 * (line.size() + 1)) << "the lines after the last turn";
}

}  // namespace
}  // namespace canopy::testing
