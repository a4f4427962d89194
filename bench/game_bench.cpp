// BM_HeadlessLevel watches the cost of playing one whole level headless, the way `canopy --headless
// --autoplay` does: the real main scene, the level built by the level manager, the screens, and
// the autoplay bot tapping the start area and dragging through the scripted touch source, frames
// of 1/60 s. One iteration is one attempt as a player sees it, from the start tap to the win screen
// (the finish line, then the camera blend and the 3 s wait): every frame of it is timed and counted.
// The save is set back before each restart, untimed, so every iteration plays the same level.
//   realtime_factor: game seconds simulated per wall-clock second over those frames (the goal is
//   1000 or more).
//   allocs_per_frame: heap allocations per frame over those frames, all but the one in which the
//   finish line is crossed (the goal is 0). What remains comes from events, not from frames: a
//   listener added to the engine's event at each entry into an obstacle zone, the tutorial screen's
//   transitions, the win screen's.
//   finish_allocs: heap allocations of that one frame, per level: the save file written, the
//   analytics lines appended, the camera blend begun.
//   frames_per_level: the frames of one attempt, start tap to win screen.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "bench/alloc_counter.h"
#include "game/autoplay_bot.h"
#include "game/player_controller.h"
#include "platform/content/content.h"
#include "platform/core/engine.h"
#include "platform/core/file_system.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/input/scripted_touch_source.h"
#include "quorvel_tools/menus/menu_manager.h"

namespace {

using QuorvelTools::Menus::Menu;
using QuorvelTools::Menus::MenuManager;

constexpr double kFrame = 1.0 / 60.0;
constexpr std::uint64_t kFrameLimit = 60 * 600;  // ten minutes of game time: the bot is stuck

bool Shown(const Menu* menu) {
    return menu && menu->State() == Menu::States::Shown;
}

class HeadlessGame {
public:
    explicit HeadlessGame(int levelIndex)
        : levelIndex_(levelIndex),
          engine_(Options()),
          touches_(Touches()),
          bot_(touches_, AutoplayBot::Mode::Right) {
        canopy::Screen::SetSize(1080, 1920);
        canopy::Content::SetRoot(std::string(CANOPY_SOURCE_DIR) + "/content");
        canopy::Content::UseBuildList();
        Restart();
    }
    ~HeadlessGame() { std::filesystem::remove_all(dataDir_); }

    // Back to the chosen level: the record says so, and scene 0 is loaded afresh.
    void Restart() {
        (void)canopy::FileSystem::WriteFileAtomic(dataDir_ + "/Save.save",
                                                  fmt::format(R"({{"realLevelIndex":{}}})", levelIndex_));
        canopy::SceneManager::LoadScene(0);
        for (int i = 0; i < 600 && !Ready(); ++i) {
            engine_.Frame(kFrame);
        }
        bot_.TapToStart();
        engine_.Frame(kFrame);
    }
    void Frame() {
        bot_.Step();
        engine_.Frame(kFrame);
    }
    [[nodiscard]] static bool Finished() {
        PlayerController* player = PlayerController::Instance();
        return player && player->State() == ECharacterState::Win;
    }
    [[nodiscard]] static bool WinShown() {
        MenuManager* menus = MenuManager::Instance();
        return menus && Shown(menus->MenuList().Win());
    }
    void PlayOutTheWin() {
        for (int i = 0; i < 600 && !WinShown(); ++i) {
            engine_.Frame(kFrame);
        }
    }

private:
    static canopy::EngineOptions Options() {
        canopy::Log::SetConsoleEnabled(false);
        canopy::EngineOptions options;
        options.persistentDataPath = DataDir();
        return options;
    }
    static std::string DataDir() {
        static const std::string dir =
            (std::filesystem::temp_directory_path() / fmt::format("canopy-bench-{}", ::getpid())).string();
        std::filesystem::create_directories(dir);
        return dir;
    }
    static canopy::ScriptedTouchSource& Touches() {
        return canopy::Input::UseTouchSource<canopy::ScriptedTouchSource>();
    }
    static bool Ready() {
        MenuManager* menus = MenuManager::Instance();
        PlayerController* player = PlayerController::Instance();
        return menus && Shown(menus->MenuList().Game()) && !menus->IsBlocked() && player &&
               player->State() == ECharacterState::Idle;
    }

    int levelIndex_;
    std::string dataDir_ = DataDir();
    canopy::Engine engine_;
    canopy::ScriptedTouchSource& touches_;
    AutoplayBot bot_;
};

void BM_HeadlessLevel(benchmark::State& state) {
    HeadlessGame game(static_cast<int>(state.range(0)) - 1);
    // One whole level first, so that every pool (tweens, contact records, effect history, touch
    // records) has grown to what the level needs.
    while (!HeadlessGame::Finished()) {
        game.Frame();
    }
    game.PlayOutTheWin();
    double gameSeconds = 0.0;
    double wallSeconds = 0.0;
    std::uint64_t frames = 0;
    std::uint64_t allocations = 0;
    std::uint64_t finishAllocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        game.Restart();
        state.ResumeTiming();
        const double gameBefore = canopy::Time::timeAsDouble();
        const auto wallBefore = std::chrono::steady_clock::now();
        bool finished = false;
        for (std::uint64_t frame = 0; !HeadlessGame::WinShown(); ++frame) {
            if (frame > kFrameLimit) {
                state.SkipWithError("the bot did not reach the win screen");
                return;
            }
            const std::uint64_t before = canopy::bench::AllocationCount();
            game.Frame();
            const std::uint64_t made = canopy::bench::AllocationCount() - before;
            if (!finished && HeadlessGame::Finished()) {
                finished = true;
                finishAllocations += made;
            } else {
                allocations += made;
            }
            ++frames;
        }
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        gameSeconds += canopy::Time::timeAsDouble() - gameBefore;
    }
    const auto levels = static_cast<double>(state.iterations());
    state.counters["realtime_factor"] = wallSeconds > 0.0 ? gameSeconds / wallSeconds : 0.0;
    const std::uint64_t counted = frames - static_cast<std::uint64_t>(state.iterations());
    state.counters["allocs_per_frame"] =
        counted ? static_cast<double>(allocations) / static_cast<double>(counted) : 0.0;
    state.counters["finish_allocs"] = static_cast<double>(finishAllocations) / levels;
    state.counters["frames_per_level"] = static_cast<double>(frames) / levels;
}
// Level numbers: the first (tutorial) and the last and longest of the twelve.
BENCHMARK(BM_HeadlessLevel)->Arg(1)->Arg(12)->Unit(benchmark::kMillisecond);

}  // namespace
