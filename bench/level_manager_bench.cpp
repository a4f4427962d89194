// BM_LevelLoad watches what replacing the active template level costs the game when a level is
// won: the manager unloads the old level (50 objects) and builds the next one from its copy, then
// the frame ends and the old objects go. allocs_per_load counts the allocations of one
// replacement, which follow the size of the level (the copy's objects), not the levels played.
//
// BM_SequenceGetLevel watches a cached answer of LevelSequenceByLoopAndStep, which the manager asks
// for on every load and unload: one map lookup, and allocs_per_frame must stay 0.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "bench/alloc_counter.h"
#include "platform/content/content.h"
#include "platform/content/type_registry.h"
#include "platform/core/engine.h"
#include "platform/core/file_system.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "quorvel_tools/level_manager/level_manager.h"
#include "quorvel_tools/level_manager/level_sequences/level_sequence_by_loop.h"
#include "quorvel_tools/level_manager/level_sequences/level_sequence_by_loop_and_step.h"
#include "quorvel_tools/level_manager/levels/prefabs/prefab_level.h"
#include "quorvel_tools/level_manager/levels/prefabs/prefab_level_data.h"

// The level component on each template's root: this binary's own, as the examples' are not linked.
class BenchLevel : public QuorvelTools::LevelManager::Levels::Prefabs::PrefabLevel {
    CANOPY_SERIALIZABLE(BenchLevel);
};
CANOPY_REGISTER_TYPE(BenchLevel, "Bench.PrefabLevel") {}

namespace {

using QuorvelTools::LevelManager::LevelManager;
using QuorvelTools::LevelManager::LevelSequences::LevelSequence;
using QuorvelTools::LevelManager::LevelSequences::LevelSequenceByLoopAndStep;

constexpr int kObjects = 50;  // the root and 49 children in 7 rows of 7

void WriteLevel(const std::string& dir, const std::string& id) {
    canopy::Json rows = canopy::Json::array();
    for (int r = 0; r < 7; ++r) {
        canopy::Json blocks = canopy::Json::array();
        for (int b = 0; b < 6; ++b) {
            blocks.push_back({{"name", "Block"}, {"transform", {{"localPosition", {b, 0, 0}}}}});
        }
        rows.push_back(
            {{"name", "Row"}, {"transform", {{"localPosition", {0, 0, r * 8}}}}, {"children", blocks}});
    }
    const canopy::Json root = {{"name", id},
                               {"components", canopy::Json::array({{{"type", "Bench.PrefabLevel"}}})},
                               {"children", rows}};
    static_assert(1 + 7 * 7 == kObjects);
    (void)canopy::FileSystem::WriteFileAtomic(dir + "/" + id + "_template.json",
                                              canopy::Json{{"root", root}}.dump());
    (void)canopy::FileSystem::WriteFileAtomic(
        dir + "/" + id + ".json",
        canopy::Json{{"type", "PrefabLevelData"},
                     {"fields", {{"m_id", id}, {"m_levelRef", {{"path", id + "_template.json"}}}}}}
            .dump());
}

void BM_LevelLoad(benchmark::State& state) {
    canopy::Log::SetConsoleEnabled(false);
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("canopy-bench-levels-" + std::to_string(::getpid())))
            .string();
    canopy::FileSystem::EnsureDirectory(dir);
    WriteLevel(dir, "a");
    WriteLevel(dir, "b");
    (void)canopy::FileSystem::WriteFileAtomic(
        dir + "/sequence.json",
        R"({"type": "LevelSequenceByLoop", "fields": {"m_levelsData": [{"path": "a.json"}, {"path": "b.json"}]}})");
    {
        canopy::Engine engine;
        canopy::Content::SetRoot(dir);
        auto* sequence = canopy::Content::Load<LevelSequence>("sequence.json");
        if (!sequence) {
            state.SkipWithError("the level content did not load");
            return;
        }
        LevelManager& manager = canopy::SceneObject::Create("Levels").AddComponent<LevelManager>();
        manager.SetLevelSequence(sequence);
        std::int32_t level = 0;
        for (int i = 0; i < 3; ++i) {  // warm up: both templates loaded, engine queues at size
            manager.LoadLevel(level++, {}, {}, {}, true);
            engine.Frame(1.0 / 60.0);
        }
        // A level file is read when its level is built: a load that builds nothing is no measure.
        if (!manager.ActiveLevel()) {
            state.SkipWithError("the levels did not build");
            return;
        }
        canopy::bench::RunFramesCountingAllocations(
            state,
            [&](std::uint64_t) {
                manager.LoadLevel(level++, {}, {}, {}, true);
                engine.Frame(1.0 / 60.0);
            },
            "allocs_per_load");
        state.counters["objects_per_level"] = kObjects;
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_LevelLoad);

void BM_SequenceGetLevel(benchmark::State& state) {
    using Step = LevelSequenceByLoopAndStep::Step;
    using Loop = LevelSequenceByLoopAndStep::Loop;
    QuorvelTools::LevelManager::Levels::Prefabs::PrefabLevelData levels[6];
    LevelSequenceByLoopAndStep sequence;
    sequence.m_seed = 12345;
    sequence.m_loops = {Loop{0, {Step{{&levels[0], &levels[1], &levels[2]}}, Step{{&levels[3], &levels[4]}}}},
                        Loop{20, {Step{{&levels[5], &levels[0], &levels[3]}}}}};
    constexpr std::int32_t kLevel = 57;
    (void)sequence.GetLevel(kLevel);  // the answer is cached from here on
    canopy::bench::RunFramesCountingAllocations(
        state, [&](std::uint64_t) { benchmark::DoNotOptimize(sequence.GetLevel(kLevel)); });
}
BENCHMARK(BM_SequenceGetLevel);

}  // namespace
