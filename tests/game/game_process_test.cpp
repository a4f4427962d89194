// The real executable in child processes: killed at random moments, or with a save directory it
// cannot write.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/file_system.h"
#include "tests/support/canopy_app.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/exec_argv.h"

#ifdef CANOPY_HAS_APP

namespace game::testing {
namespace {

using canopy::testing::TempDir;

struct ChildRun {
    int status = -1;  // the exit status, or -signal
    std::string output;
};

struct ChildOptions {
    std::optional<rlim_t> fileSizeLimit;
    std::optional<std::chrono::milliseconds> killAfter;
};

ChildRun RunGame(const std::vector<std::string>& args, const ChildOptions& options = {}) {
    int out[2];
    if (::pipe(out) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {};
    }
    std::vector<std::string> argv{canopy::testing::CanopyApp(), "--headless"};
    argv.insert(argv.end(), args.begin(), args.end());
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        ::close(out[0]);
        ::close(out[1]);
        if (options.fileSizeLimit) {
            const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        canopy::testing::ExecArgv(argv);
    }
    ::close(out[1]);
    ChildRun run;
    if (options.killAfter) {
        // Nobody reads the pipe meanwhile: the game's output must not fill it (a pipe holds 64 KiB,
        // far more than a few levels write).
        std::this_thread::sleep_for(*options.killAfter);
        ::kill(pid, SIGKILL);
    }
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) {
        run.output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return run;
}

// The save as the game writes it, or -1 when there is none; a file of any other shape fails.
int SavedIndex(const std::string& dataDir) {
    const std::optional<std::string> text = canopy::FileSystem::ReadFile(dataDir + "/Save.save");
    if (!text) {
        return -1;
    }
    static const std::regex shape(R"(\{"realLevelIndex":(\d+)\})");
    std::smatch m;
    if (!std::regex_match(*text, m, shape)) {
        ADD_FAILURE() << "a damaged save: '" << *text << "'";
        return -2;
    }
    return std::stoi(m[1].str());
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

// Killed a few hundred times while it plays and wins: the save is always whole, never goes back,
// and the next start plays on from the level it holds.
TEST(GameProcessTest, KilledAtRandomMomentsTheSaveStaysWholeAndTheNextStartPlaysOn) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    constexpr int kRuns = 60;  // a sanitized game starts and plays some twenty times slower
#else
    constexpr int kRuns = 250;
#endif
    TempDir data;
    // How long a start and one won level take here, so the kills fall before, during and after
    // the first saves whatever the build and the machine's load.
    const auto calibrateStart = std::chrono::steady_clock::now();
    ASSERT_EQ(RunGame({"--autoplay", "--levels", "1", "--data-dir", data.path()}).status, 0);
    const auto oneLevel = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - calibrateStart)
                              .count();
    std::filesystem::remove_all(data.path());
    std::filesystem::create_directories(data.path());

    std::mt19937 random(20261224);
    std::uniform_int_distribution<long> delay(std::max(1L, oneLevel / 5), std::max(10L, oneLevel * 3));
    int reached = -1;
    int killedMidRun = 0;
    for (int run = 0; run < kRuns; ++run) {
        const ChildRun child =
            RunGame({"--autoplay", "--levels", "100000", "--data-dir", data.path()},
                    {.fileSizeLimit = std::nullopt, .killAfter = std::chrono::milliseconds(delay(random))});
        killedMidRun += child.status == -SIGKILL;
        const int index = SavedIndex(data.path());
        ASSERT_GE(index, reached) << "run " << run << " lost progress";
        reached = index;
    }
    EXPECT_EQ(killedMidRun, kRuns) << "every run was to be killed while it played";
    EXPECT_GT(reached, kRuns / 10) << "the runs made too little progress to have been killed while saving";
    const ChildRun next = RunGame({"--autoplay", "--levels", "1", "--data-dir", data.path()});
    EXPECT_EQ(next.status, 0) << next.output;
    EXPECT_NE(next.output.find("level " + std::to_string(reached + 1) + ": won"), std::string::npos)
        << next.output;
    EXPECT_EQ(SavedIndex(data.path()), reached + 1);
}

// A full disk (a file-size limit of 0) or a data directory under a regular file: told once, every
// level still plays, and the progress on disk is kept.
TEST(GameProcessTest, AnUnwritableSaveIsReportedOnceAndTheGamePlaysOn) {
    TempDir data;
    ASSERT_EQ(RunGame({"--autoplay", "--levels", "2", "--data-dir", data.path()}).status, 0);
    ASSERT_EQ(SavedIndex(data.path()), 2);
    ASSERT_FALSE(canopy::FileSystem::WriteFileAtomic(data.File("file"), "x"));

    struct Case {
        const char* name;
        std::string dataDir;
        ChildOptions options;
        const char* says;
        const char* firstLevel;
        const char* lastLevel;  // each win moves on, though the disk never takes it
    } cases[] = {
        {"full disk",
         data.path(),
         {.fileSizeLimit = 0, .killAfter = std::nullopt},
         "could not be saved",
         "level 3: won",
         "level 5: won"},
        {"parent is a file",
         data.File("file") + "/data",
         {},
         "cannot be written",
         "level 1: won",
         "level 3: won"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChildRun run = RunGame({"--autoplay", "--levels", "3", "--data-dir", c.dataDir}, c.options);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(Count(run.output, c.says), 1) << run.output;
        EXPECT_EQ(Count(run.output, "progress is not saved"), 1) << run.output;
        EXPECT_EQ(Count(run.output, ": won in"), 3) << run.output;
        EXPECT_NE(run.output.find(c.firstLevel), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.lastLevel), std::string::npos) << run.output;
        EXPECT_EQ(SavedIndex(data.path()), 2);
    }
}

}  // namespace
}  // namespace game::testing

#endif  // CANOPY_HAS_APP
