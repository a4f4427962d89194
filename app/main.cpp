// canopy: the game's executable.
#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "app/stop_signals.h"
#include "app/unplayable_level.h"
#include "app/window_run.h"
#include "game/autoplay_run.h"
#include "game/run_session.h"
#include "game/save_problems.h"
#include "platform/content/content.h"
#include "platform/core/application.h"
#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/core/file_system.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"

namespace {

struct Options {
    bool headless = false;
    int frames = -1;
    std::string dataDir;
    std::string contentDir;
    std::string autoplay;  // empty, "right" or "wrong"
    int levels = 1;
    RunSessionOptions session;
};

// --content-dir, else content/ beside the current directory, else the source tree's.
std::string FindContentDir(const std::string& given) {
    if (!given.empty()) {
        return given;
    }
    std::error_code ec;
    if (std::filesystem::is_directory("content", ec)) {
        return "content";
    }
#ifdef CANOPY_SOURCE_DIR
    return std::string(CANOPY_SOURCE_DIR) + "/content";
#else
    return "content";
#endif
}

CLI::Validator NotEmpty() {
    return CLI::Validator(
        [](std::string& value) { return value.empty() ? std::string("must not be empty") : std::string(); },
        "NOT EMPTY");
}

// Options that cannot apply together, or without another, are refused rather than ignored: the
// reason, or nothing when the command line holds together.
std::optional<std::string> Conflict(const CLI::App& cli) {
    const auto given = [&cli](const char* name) { return cli.count(name) > 0; };
    const bool headless = given("--headless");
    static const std::vector<const char*> windowOnly{"--size",          "--fullscreen", "--no-vsync",
                                                     "--screenshot",    "--stats",      "--bench",
                                                     "--trace-touches", "--scene"};
    static const std::vector<const char*> headlessOnly{"--record", "--replay", "--digest", "--report-memory",
                                                       "--keep-progress"};
    for (const char* name : windowOnly) {
        if (headless && given(name)) {
            return fmt::format("{} needs the game's window: it cannot be used with --headless", name);
        }
    }
    for (const char* name : headlessOnly) {
        if (!headless && given(name)) {
            return fmt::format("{} works only with --headless", name);
        }
    }
    if (given("--levels") && !given("--autoplay")) {
        return std::string("--levels counts the bot's attempts: it needs --autoplay");
    }
    if (given("--replay")) {
        for (const char* name : {"--record", "--frames"}) {
            if (given(name)) {
                return fmt::format("{} cannot be used with --replay, which runs the recorded frames", name);
            }
        }
    } else if (given("--keep-progress")) {
        return std::string("--keep-progress keeps what a replay reaches: it needs --replay");
    }
    if (headless && given("--autoplay") && given("--frames")) {
        return std::string("--frames does not apply to --headless --autoplay, which plays --levels attempts");
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    // First: a stop signal that comes while the game starts is honoured at the end of the first frame.
    StopSignals::Install();
    // A full disk under a file-size limit must fail a write, not kill the game.
    std::signal(SIGXFSZ, SIG_IGN);
    CLI::App cli{"Canopy: a one-finger umbrella runner", "canopy"};
    Options opt;
    cli.add_flag("--headless", opt.headless, "Run without a window on the deterministic clock");
    cli.add_option("--frames", opt.frames, "Stop after this many frames")
        ->check(CLI::Range(0, std::numeric_limits<int>::max()));
    // An empty path would silently mean the default: refuse it.
    cli.add_option("--data-dir", opt.dataDir, "Directory for saves and preferences")->check(NotEmpty());
    cli.add_option("--content-dir", opt.contentDir, "Directory of the game's content files")
        ->check(NotEmpty());
    cli.add_flag("--autoplay{right}", opt.autoplay,
                 "Let the bot play (--autoplay=wrong holds the umbrella wrongly)")
        ->check(CLI::IsMember({"right", "wrong"}));
    cli.add_option("--levels", opt.levels, "With --autoplay: the attempts to play")
        ->check(CLI::PositiveNumber);
    WindowOptions windowOptions;
    AddWindowOptions(cli, windowOptions);
    cli.add_option("--record", opt.session.recordPath, "Write the touches of the run to this file")
        ->check(NotEmpty());
    cli.add_option("--replay", opt.session.replayPath, "With --headless: play back a recorded run")
        ->check(NotEmpty())
        ->excludes("--autoplay");
    cli.add_flag("--keep-progress", opt.session.keepProgress,
                 "With --replay: write the save the replay reaches to the data directory");
    cli.add_flag("--digest", opt.session.digest, "Print a digest of the runner's position in every frame");
    cli.add_flag("--report-memory", opt.session.memoryReport,
                 "Print the resident memory after 100 levels and at the end");
    cli.set_version_flag("--version", CANOPY_VERSION);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 answers --help with exit code 0 and usage errors with non-zero; keep 2 for the latter.
        const int code = cli.exit(e);
        return code == 0 ? 0 : 2;
    }
    if (const std::optional<std::string> conflict = Conflict(cli)) {
        std::fprintf(stderr, "%s\n", conflict->c_str());
        return 2;
    }
    // A level whose file cannot be read ends the run as a stop signal would, with status 1.
    opt.session.stopRequested = [] { return StopSignals::Requested() || UnplayableLevel::Happened(); };
    UnplayableLevel::Watch();

    // Declared before the engine, so that it goes after it: a replay's private data directory
    // outlives the engine's last writes (its preferences, as it shuts down).
    std::optional<RunSession> session;
    canopy::EngineOptions engineOptions;
    engineOptions.persistentDataPath = opt.dataDir;
    engineOptions.version = CANOPY_VERSION;
    canopy::Engine engine(engineOptions, std::make_unique<canopy::ManualClock>(1.0 / 60.0));

    canopy::Content::SetRoot(FindContentDir(opt.contentDir));
    if (!canopy::Content::UseBuildList()) {
        canopy::Log::Error("No usable build list in {}", canopy::Content::Root());
        return 1;
    }
    if (canopy::SceneManager::sceneCountInBuildSettings() == 0) {
        canopy::Log::Error("The build list in {} names no scene to start with", canopy::Content::Root());
        return 1;
    }

    // A replay runs on a private copy of the data directory, which Open() puts in its place.
    if (opt.headless) {
        session.emplace(opt.session);
        if (!session->Open()) {
            return session->RefusalStatus();
        }
    }
    // Saves and preferences would otherwise fail one by one, later, or not be noticed at all.
    const std::string& dataDir = canopy::Application::persistentDataPath();
    // Told once; the game is still playable, only its progress is not kept.
    if (const std::error_code ec = canopy::FileSystem::CheckWritableDirectory(dataDir)) {
        SaveProblems::Report(
            fmt::format("The data directory '{}' cannot be written: {}.", dataDir, ec.message()));
    }

    if (!opt.headless) {
        canopy::SceneManager::LoadScene(0);
        const int status = RunWindowed(engine, windowOptions, opt.frames, opt.autoplay, opt.levels);
        return UnplayableLevel::ExitStatus(StopSignals::ExitStatus(status));
    }
    const auto print = [](const std::string& line) { std::fputs((line + "\n").c_str(), stdout); };
    const auto close = [&](bool ran) {
        const bool closed = session->Close(print);
        return UnplayableLevel::ExitStatus(StopSignals::ExitStatus(closed && ran ? 0 : 1));
    };
    // Scene 0 is built at the end of the first frame, which therefore always runs.
    canopy::SceneManager::LoadScene(0);
    session->RunFrame(engine);
    if (!canopy::SceneManager::GetSceneByBuildIndex(0)) {
        canopy::Log::Error("The first scene of the build list could not be loaded");
        return 1;
    }
    if (session->Replaying()) {
        session->Replay(engine, [](const AttemptResult& r) { std::puts(DescribeAttempt(r).c_str()); });
        return close(true);
    }
    if (!opt.autoplay.empty()) {
        const int status =
            RunAutoplayCommand(engine, opt.autoplay == "wrong", opt.levels, session->AutoplayOptions(engine));
        return close(status == 0);
    }
    const int frames = opt.frames < 0 ? 600 : opt.frames;
    int ran = 1;
    for (; ran < frames && !canopy::Application::isQuitting() && !opt.session.stopRequested(); ++ran) {
        session->RunFrame(engine);
    }
    canopy::Log::Info("Ran {} frames headless", ran);
    return close(true);
}
