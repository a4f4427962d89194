// SIGTERM and SIGINT stop the game at the end of a frame, and it ends as a finished run does: the
// recording written whole, the closing lines printed, exit status 0 (SIGTERM) or 130 (SIGINT).
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "platform/input/touch_recording.h"
#include "tests/app/canopy_child.h"
#include "tests/support/engine_fixture.h"

#ifdef CANOPY_HAS_APP

namespace canopy::testing {
namespace {

// The lines a run prints that a replay must print again: attempts, final position, digest.
std::vector<std::string> RunLines(const std::string& out) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(out.substr(start, end - start));
    }
    return lines;
}

bool EndsWithDigest(const std::vector<std::string>& lines) {
    static const std::regex digest("digest [0-9a-f]+ over [0-9]+ frames");
    return lines.size() >= 2 && lines[lines.size() - 2].rfind("final position ", 0) == 0 &&
           std::regex_match(lines.back(), digest);
}

std::chrono::microseconds Since(std::chrono::milliseconds ms) {
    return std::chrono::duration_cast<std::chrono::microseconds>(ms);
}

class StopSignalTest : public ::testing::Test {
protected:
    TempDir dir_;
    [[nodiscard]] std::vector<std::string> Headless(std::vector<std::string> args) const {
        args.insert(args.begin(),
                    {"--headless", "--content-dir", std::string(CANOPY_SOURCE_DIR) + "/content"});
        return args;
    }
};

// Recording runs of 100,000 levels on one data directory, each stopped by SIGTERM at a moment of a
// seeded generator's choosing (from just after start-up to some levels in): each exits 0 having
// printed its closing lines, and its recording, replayed on an empty data directory, prints them
// again (the same attempts, final position and digest). SIGINT does the same with status 130.
TEST_F(StopSignalTest, StoppedAtRandomMomentsTheRecordingIsWholeAndReplaysTheRun) {
#if defined(__SANITIZE_ADDRESS__)
    constexpr int kRuns = 4;  // a sanitized game runs some twenty times slower
#else
    constexpr int kRuns = 16;
#endif
    // How long a start with one won level takes here: the signals fall from the end of the first
    // frame (the first line the game logs) up to some three levels in, whatever the build and the
    // machine's load.
    const CanopyRun one = RunCanopy(Headless({"--autoplay", "--data-dir", dir_.File("calibrate")}));
    ASSERT_EQ(one.status, 0) << one.err;
    const long latest = std::max(10L, 3 * static_cast<long>(one.took.count()));

    std::mt19937 random(20260214);
    std::uniform_int_distribution<long> delay(0, latest);
    const std::string data = dir_.File("data");
    int attempts = 0;
    for (int run = 0; run <= kRuns; ++run) {
        const bool interrupt = run == kRuns;  // the last one by SIGINT
        SCOPED_TRACE("run " + std::to_string(run) + (interrupt ? " (SIGINT)" : ""));
        const std::string recording = dir_.File("run" + std::to_string(run) + ".rec");
        const long after = delay(random);
        const CanopyRun recorded = RunCanopy(Headless({"--autoplay", "--levels", "100000", "--record",
                                                       recording, "--digest", "--data-dir", data}),
                                             {.signalAfter = Since(std::chrono::milliseconds(after)),
                                              .signal = interrupt ? SIGINT : SIGTERM,
                                              .afterFirstOutput = true,
                                              .env = {}});
        ASSERT_EQ(recorded.status, interrupt ? 130 : 0)
            << "signalled " << after << " ms after its first output; it ran " << recorded.took.count()
            << " ms\n"
            << recorded.err;
        const std::vector<std::string> lines = RunLines(recorded.out);
        ASSERT_TRUE(EndsWithDigest(lines)) << recorded.out;
        attempts += static_cast<int>(lines.size()) - 2;

        const std::string replayData = dir_.File("replay" + std::to_string(run));
        const CanopyRun replayed =
            RunCanopy(Headless({"--replay", recording, "--digest", "--data-dir", replayData}));
        ASSERT_EQ(replayed.status, 0) << replayed.err;
        EXPECT_EQ(RunLines(replayed.out), lines);
        // The replay kept to its private copy of the data directory.
        EXPECT_TRUE(!std::filesystem::exists(replayData) || std::filesystem::is_empty(replayData));
    }
    // The runs went on from each other's saves, so the later ones started past level 1.
    EXPECT_GT(attempts, 0) << "no run got as far as a whole attempt";
}

// The windowed game stops the same way, on the bot's run and on a player's.
TEST_F(StopSignalTest, TheWindowedGameStopsAtTheEndOfAFrame) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int signal;
        int status;
    } cases[] = {
        {"the bot's run, SIGTERM", {"--autoplay", "--levels", "100000"}, SIGTERM, 0},
        {"the bot's run, SIGINT", {"--autoplay", "--levels", "100000"}, SIGINT, 130},
        {"a player's run, SIGTERM", {}, SIGTERM, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{"--content-dir", std::string(CANOPY_SOURCE_DIR) + "/content",
                                      "--data-dir",    dir_.File("window"),
                                      "--no-vsync",    "--stats"};
        args.insert(args.end(), c.args.begin(), c.args.end());
#if defined(__SANITIZE_ADDRESS__)
        constexpr std::chrono::milliseconds kShownFor(6000);
#else
        constexpr std::chrono::milliseconds kShownFor(1500);
#endif
        // Mesa's software driver keeps a little memory per context that it never frees.
        const CanopyRun run = RunCanopy(args, {.signalAfter = Since(kShownFor),
                                               .signal = c.signal,
                                               .afterFirstOutput = true,
                                               .env = {{"SDL_VIDEODRIVER", "offscreen"},
                                                       {"SDL_AUDIODRIVER", "dummy"},
                                                       {"LSAN_OPTIONS", "detect_leaks=0"}}});
        if (run.status == 1 && run.err.find("Cannot open the game window") != std::string::npos) {
            GTEST_SKIP() << "no GL context under SDL's offscreen driver here: " << run.err;
        }
        EXPECT_EQ(run.status, c.status) << run.err;
        // The closing line of --stats: printed as a normal end prints it.
        EXPECT_NE(run.out.find("frames per second"), std::string::npos) << run.out << run.err;
    }
}

}  // namespace
}  // namespace canopy::testing

#endif  // CANOPY_HAS_APP
