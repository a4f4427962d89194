// BM_HeadlessLevel watches the cost of playing one whole level headless, the way `canopy --headless
// --autoplay` does: the real main scene, the level built by the level manager, the screens, and
// the autoplay bot tapping the start area and dragging through the scripted touch source, frames
// of 1/60 s. One iteration is one attempt as a player sees it, from the start tap to the win screen
// (the finish line, then the camera blend and the 3 s wait): every frame of it is timed and counted.
// Before each attempt the save is set back, untimed, and scene 0 is loaded again, as the win
// screen's restart does, so that every iteration plays the same level.
//   realtime_factor: game seconds simulated per wall-clock second over the attempt's frames (the
//   goal is 3000 or more).
//   cpu_realtime_factor: the same per second of this thread's processor time, which a shared
//   machine's other work disturbs less than the wall clock (but still some, through caches).
//   allocs_per_frame: heap allocations (pool blocks included) per frame over every frame of the
//   attempt, the finish line's among them (the goal is 0).
//   finish_allocs: heap allocations of the frame in which the finish line is crossed, per level
//   (the save written, the camera blend begun).
//   restart_allocs: heap allocations of the restart's frames, per level: scene 0 and the level
//   built again from content, then the frames up to the start tap.
//   restart_heap_allocs: those of them made by the global allocator (malloc, new), not blocks of
//   the engine pool, whose chunks stay from the last attempt.
//   level_allocs, level_heap_allocs: all heap allocations of one attempt as a player plays it, the
//   restart's frames and the attempt's together, and the global allocator's share of them.
//   frames_per_level: the frames of one attempt, start tap to win screen.
//   ui_walks_per_frame, ui_layouts_per_frame: how often the UI walked its canvases and laid its
//   walk out again, per frame of the attempts (both well under 1: the UI changes only now and then).
//   steady_allocs: heap allocations per level of the frames from the start tap up to the finish
//   line's (the goal, and what BM_LevelSteadyFramesAllocateNothing holds, is 0).
// With CANOPY_BENCH_WATCH=1 the allocations of the counted frames are watched (alloc_counter.h).
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "bench/alloc_counter.h"
#include "game/attempt_watcher.h"
#include "game/autoplay_bot.h"
#include "game/menus/title.h"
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
#include "platform/ui/ui_module.h"
#include "quorvel_tools/menus/menu_manager.h"

namespace {

using QuorvelTools::Menus::Menu;
using QuorvelTools::Menus::MenuManager;

constexpr double kFrame = 1.0 / 60.0;
constexpr std::uint64_t kFrameLimit = 60 * 600;  // ten minutes of game time: the bot is stuck

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

bool Shown(const Menu* menu) {
    return menu && menu->State() == Menu::States::Shown;
}

class HeadlessGame {
public:
    // Allocations counted over frames: all of them, and the global allocator's share.
    struct Tally {
        std::uint64_t allocations = 0;
        std::uint64_t heap = 0;
    };
    explicit HeadlessGame(int levelIndex)
        : levelIndex_(levelIndex),
          engine_(Options()),
          touches_(Touches()),
          bot_(touches_, AutoplayBot::Mode::Right) {
        canopy::Screen::SetSize(1080, 1920);
        canopy::Content::SetRoot(std::string(CANOPY_SOURCE_DIR) + "/content");
        canopy::Content::UseBuildList();
    }
    ~HeadlessGame() { std::filesystem::remove_all(dataDir_); }

    // Back to the chosen level: the record says so, and scene 0 is loaded afresh; then the frames
    // up to the start tap, the title (first run only) tapped away as a player would. False when
    // the level never came.
    [[nodiscard]] bool Restart(Tally& tally, bool watch = true) {
        (void)canopy::FileSystem::WriteFileAtomic(dataDir_ + "/Save.save",
                                                  fmt::format(R"({{"realLevelIndex":{}}})", levelIndex_));
        canopy::SceneManager::LoadScene(0);
        for (int i = 0; !WaitsForStartTap(); ++i) {
            if (i > 600) {
                return false;
            }
            if (Menus::Title::WaitsForTap() && touches_.pendingFrames() == 0) {
                bot_.TapToStart();
            }
            Counted(tally, watch, [this] { engine_.Frame(kFrame); });
        }
        bot_.TapToStart();
        Counted(tally, watch, [this] { engine_.Frame(kFrame); });
        return true;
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
    // Plays from the start tap to the win screen; false when the bot gets stuck.
    [[nodiscard]] bool PlayToTheWin() {
        for (std::uint64_t frame = 0; !WinShown(); ++frame) {
            if (frame > kFrameLimit) {
                return false;
            }
            Frame();
        }
        return true;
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
    template <class F>
    static void Counted(Tally& tally, bool watch, F&& frame) {
        const std::uint64_t before = canopy::bench::AllocationCount();
        const std::uint64_t heapBefore = canopy::bench::HeapAllocationCount();
        Watch(watch, 1);
        frame();
        Watch(false);
        tally.allocations += canopy::bench::AllocationCount() - before;
        tally.heap += canopy::bench::HeapAllocationCount() - heapBefore;
    }

public:
    // Phase 1 the restart's frames, 2 the level's (alloc_counter.h).
    static void Watch(bool on, int phase = 2) {
        if (Watching()) {
            canopy_bench_watch_phase = on ? phase : 0;
            if (on) {
                canopy_bench_watch_frame = canopy_bench_watch_frame + 1;
            }
            canopy::bench::WatchAllocations(on);
        }
    }
    [[nodiscard]] static bool Watching() {
        static const bool watching = std::getenv("CANOPY_BENCH_WATCH") != nullptr;
        return watching;
    }

private:
    int levelIndex_;
    std::string dataDir_ = DataDir();
    canopy::Engine engine_;
    canopy::ScriptedTouchSource& touches_;
    AutoplayBot bot_;
};

// One whole level first, so that every pool (tweens, contact records, effect history, touch
// records) has grown to what the level needs; false, the benchmark told, when the bot cannot win it.
bool PlayedOnce(HeadlessGame& game, benchmark::State& state) {
    HeadlessGame::Tally allocations;
    if (!game.Restart(allocations, false) || !game.PlayToTheWin()) {
        state.SkipWithError("the bot did not reach the win screen");
        return false;
    }
    return true;
}

void BM_HeadlessLevel(benchmark::State& state) {
    HeadlessGame game(static_cast<int>(state.range(0)) - 1);
    if (!PlayedOnce(game, state)) {
        return;
    }
    double gameSeconds = 0.0;
    double wallSeconds = 0.0;
    double cpuSeconds = 0.0;
    std::uint64_t frames = 0;
    std::uint64_t allocations = 0;
    std::uint64_t heapAllocations = 0;
    std::uint64_t finishAllocations = 0;
    std::uint64_t steadyAllocations = 0;
    HeadlessGame::Tally restart;
    std::uint64_t uiWalks = 0;
    std::uint64_t uiLayouts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!game.Restart(restart)) {
            state.SkipWithError("the level did not come back after a restart");
            return;
        }
        state.ResumeTiming();
        const double gameBefore = canopy::Time::timeAsDouble();
        const auto wallBefore = std::chrono::steady_clock::now();
        const double cpuBefore = ThreadSeconds();
        const canopy::UiModule& ui = canopy::UiModule::Get();
        const std::uint64_t walksBefore = ui.walkCount();
        const std::uint64_t layoutsBefore = ui.layoutCount();
        bool finished = false;
        for (std::uint64_t frame = 0; !HeadlessGame::WinShown(); ++frame) {
            if (frame > kFrameLimit) {
                state.SkipWithError("the bot did not reach the win screen");
                return;
            }
            const std::uint64_t before = canopy::bench::AllocationCount();
            const std::uint64_t heapBefore = canopy::bench::HeapAllocationCount();
            HeadlessGame::Watch(true);
            game.Frame();
            HeadlessGame::Watch(false);
            const std::uint64_t made = canopy::bench::AllocationCount() - before;
            heapAllocations += canopy::bench::HeapAllocationCount() - heapBefore;
            if (!finished && HeadlessGame::Finished()) {
                finished = true;
                finishAllocations += made;
                if (HeadlessGame::Watching()) {
                    fmt::print("alloc-watch: finish frame {}\n", canopy_bench_watch_frame);
                }
            } else if (!finished) {
                steadyAllocations += made;
            }
            allocations += made;
            ++frames;
        }
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        cpuSeconds += ThreadSeconds() - cpuBefore;
        uiWalks += ui.walkCount() - walksBefore;
        uiLayouts += ui.layoutCount() - layoutsBefore;
        gameSeconds += canopy::Time::timeAsDouble() - gameBefore;
    }
    const auto levels = static_cast<double>(state.iterations());
    state.counters["realtime_factor"] = wallSeconds > 0.0 ? gameSeconds / wallSeconds : 0.0;
    state.counters["cpu_realtime_factor"] = cpuSeconds > 0.0 ? gameSeconds / cpuSeconds : 0.0;
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
    state.counters["finish_allocs"] = static_cast<double>(finishAllocations) / levels;
    state.counters["steady_allocs"] = static_cast<double>(steadyAllocations) / levels;
    state.counters["restart_allocs"] = static_cast<double>(restart.allocations) / levels;
    state.counters["restart_heap_allocs"] = static_cast<double>(restart.heap) / levels;
    state.counters["level_allocs"] = static_cast<double>(restart.allocations + allocations) / levels;
    state.counters["level_heap_allocs"] = static_cast<double>(restart.heap + heapAllocations) / levels;
    state.counters["frames_per_level"] = static_cast<double>(frames) / levels;
    const double perFrame = frames ? 1.0 / static_cast<double>(frames) : 0.0;
    state.counters["ui_walks_per_frame"] = static_cast<double>(uiWalks) * perFrame;
    state.counters["ui_layouts_per_frame"] = static_cast<double>(uiLayouts) * perFrame;
}
// Level numbers: the first (tutorial) and the last and longest of the twelve.
BENCHMARK(BM_HeadlessLevel)->Arg(1)->Arg(12)->Unit(benchmark::kMillisecond);

// Holds the steady frames of a level, start tap to the frame before the finish line's, after one
// whole level played (the pools grown), at no allocation over three attempts in a row (a list that
// grows only now and then shows in a later one): one fails it with an error naming the
// counts (allocations, and the frames that made them), which the ctest of the same name catches.
void BM_LevelSteadyFramesAllocateNothing(benchmark::State& state) {
    HeadlessGame game(static_cast<int>(state.range(0)) - 1);
    if (!PlayedOnce(game, state)) {
        return;
    }
    HeadlessGame::Tally ignored;
    for (auto _ : state) {
        if (!game.Restart(ignored, false)) {
            state.SkipWithError("the level did not come back after a restart");
            return;
        }
        std::uint64_t steady = 0;
        std::uint64_t allocatingFrames = 0;
        std::uint64_t frames = 0;
        for (; !HeadlessGame::Finished(); ++frames) {
            if (frames > kFrameLimit) {
                state.SkipWithError("the bot did not reach the finish line");
                return;
            }
            const std::uint64_t before = canopy::bench::AllocationCount();
            game.Frame();
            const std::uint64_t made = canopy::bench::AllocationCount() - before;
            if (!HeadlessGame::Finished() && made != 0) {
                steady += made;
                ++allocatingFrames;
            }
        }
        state.counters["steady_allocs"] = static_cast<double>(steady);
        state.counters["allocating_frames"] = static_cast<double>(allocatingFrames);
        if (steady != 0) {
            static std::string error;
            error = fmt::format("the steady frames allocated {} times, in {} of {} frames", steady,
                                allocatingFrames, frames);
            state.SkipWithError(error.c_str());
            return;
        }
    }
}
BENCHMARK(BM_LevelSteadyFramesAllocateNothing)->Arg(1)->Arg(12)->Iterations(3)->Unit(benchmark::kMillisecond);

// Holds the restart, scene 0 and the level built again up to the start tap, to what it allocates
// now, over three restarts after one whole level (the second attempt's restart and later ones, the
// kept buffers grown): the global allocator's share at most the second argument, all allocations,
// the engine pool's blocks among them, at most the third. One over fails it with an error naming
// the counts, which the ctest of the same name catches.
void BM_LevelRestartAllocations(benchmark::State& state) {
    HeadlessGame game(static_cast<int>(state.range(0)) - 1);
    if (!PlayedOnce(game, state)) {
        return;
    }
    const auto heapBound = static_cast<std::uint64_t>(state.range(1));
    const auto allBound = static_cast<std::uint64_t>(state.range(2));
    std::uint64_t mostHeap = 0;
    std::uint64_t most = 0;
    for (auto _ : state) {
        HeadlessGame::Tally restart;
        if (!game.Restart(restart, false)) {
            state.SkipWithError("the level did not come back after a restart");
            return;
        }
        mostHeap = std::max(mostHeap, restart.heap);
        most = std::max(most, restart.allocations);
        if (restart.heap > heapBound || restart.allocations > allBound) {
            static std::string error;
            error = fmt::format(
                "the restart allocated {} times, {} of them from the global allocator "
                "(at most {} and {})",
                restart.allocations, restart.heap, allBound, heapBound);
            state.SkipWithError(error.c_str());
            return;
        }
        state.PauseTiming();
        if (!game.PlayToTheWin()) {
            state.SkipWithError("the bot did not reach the win screen");
            return;
        }
        state.ResumeTiming();
    }
    state.counters["restart_heap_allocs"] = static_cast<double>(mostHeap);
    state.counters["restart_allocs"] = static_cast<double>(most);
}
// The bounds are today's counts (bench/results/2026-12-26-restart-reader-buffers.txt): scene 0's
// objects and the level's copies are still made anew, as are their own containers and listeners.
BENCHMARK(BM_LevelRestartAllocations)
    ->Args({1, 257, 1377})
    ->Args({12, 546, 3884})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
