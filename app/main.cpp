// canopy: the game's executable.
#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>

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

}  // namespace

int main(int argc, char** argv) {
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

    canopy::EngineOptions engineOptions;
    engineOptions.persistentDataPath = opt.dataDir;
    engineOptions.version = CANOPY_VERSION;
    canopy::Engine engine(engineOptions, std::make_unique<canopy::ManualClock>(1.0 / 60.0));

    // Saves and preferences would otherwise fail one by one, later, or not be noticed at all.
    const std::string& dataDir = canopy::Application::persistentDataPath();
    // Told once; the game is still playable, only its progress is not kept.
    if (const std::error_code ec = canopy::FileSystem::CheckWritableDirectory(dataDir)) {
        SaveProblems::Report(
            fmt::format("The data directory '{}' cannot be written: {}.", dataDir, ec.message()));
    }

    canopy::Content::SetRoot(FindContentDir(opt.contentDir));
    if (!canopy::Content::UseBuildList()) {
        canopy::Log::Error("No usable build list in {}", canopy::Content::Root());
        return 1;
    }
    if (canopy::SceneManager::sceneCountInBuildSettings() == 0) {
        canopy::Log::Error("The build list in {} names no scene to start with", canopy::Content::Root());
        return 1;
    }

    if (!opt.headless) {
        canopy::SceneManager::LoadScene(0);
        return RunWindowed(engine, windowOptions, opt.frames, opt.autoplay, opt.levels);
    }
    RunSession session(opt.session);
    if (!session.Open()) {
        return 1;
    }
    const auto print = [](const std::string& line) { std::fputs((line + "\n").c_str(), stdout); };
    // Scene 0 is built at the end of the first frame, which therefore always runs.
    canopy::SceneManager::LoadScene(0);
    session.RunFrame(engine);
    if (!canopy::SceneManager::GetSceneByBuildIndex(0)) {
        canopy::Log::Error("The first scene of the build list could not be loaded");
        return 1;
    }
    if (session.Replaying()) {
        session.Replay(engine, [](const AttemptResult& r) { std::puts(DescribeAttempt(r).c_str()); });
        return session.Close(print) ? 0 : 1;
    }
    if (!opt.autoplay.empty()) {
        const int status =
            RunAutoplayCommand(engine, opt.autoplay == "wrong", opt.levels, session.AutoplayOptions(engine));
        return session.Close(print) && status == 0 ? 0 : 1;
    }
    const int frames = opt.frames < 0 ? 600 : opt.frames;
    int ran = 1;
    for (; ran < frames && !canopy::Application::isQuitting(); ++ran) {
        session.RunFrame(engine);
    }
    canopy::Log::Info("Ran {} frames headless", ran);
    return session.Close(print) ? 0 : 1;
}
