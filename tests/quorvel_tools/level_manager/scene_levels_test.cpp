/*
 * Drives LevelManager through scene levels one frame at a time and checks when callbacks run, what
 * becomes active and what is left after an unload. The fixture writes a build list, its scenes and
 * a level sequence, loads the scene that holds the manager and keeps a journal of callbacks
 * stamped with a frame counter. Tests call Load, advance with Step and then read the journal, the
 * manager and the log. Two extra level data types, registered for content, show that the manager
 * works on a copy of the data and what it does when that copy loses its type.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"
#include "platform/core/scene_object.h"
#include "quorvel_tools/level_manager/level_manager.h"
#include "quorvel_tools/level_manager/level_sequences/level_sequence_by_loop.h"
#include "quorvel_tools/level_manager/levels/scenes/scene_level_data.h"
#include "tests/quorvel_tools/level_manager/level_content_fixture.h"
#include "tests/quorvel_tools/level_manager/test_levels.h"

namespace QuorvelTools::LevelManager::testing {
namespace {

using Levels::Scenes::SceneLevelData;

// Records what the level data hears of its level.
class WatchedSceneLevelData : public canopy::DataAssetOf<WatchedSceneLevelData, SceneLevelData> {
public:
    // Static, because the manager builds from its own copy of the data and the events happen on
    // that copy. A test has to clear the list before it relies on it, since it outlives the test.
    static std::vector<std::string>& Heard() {
        static std::vector<std::string> heard;
        return heard;
    }
    using SceneLevelData::OnSceneLoaded;

protected:
    // " (own)" is added only if Level() already returns this level, which shows that the data was
    // linked to its level before the hook ran.
    void OnLevelCreated(Levels::Level& level) override {
        Heard().push_back("created " + level.sceneObject().name() + (Level() == &level ? " (own)" : ""));
    }

private:
    CANOPY_SERIALIZABLE(WatchedSceneLevelData);
};

// A class that copies as its base: the manager must not build from a sliced copy.
class SlicedSceneLevelData : public SceneLevelData {
    // Derives from SceneLevelData directly instead of through DataAssetOf, the name that the
    // refusal message must mention.
    CANOPY_SERIALIZABLE(SlicedSceneLevelData);
};

}  // namespace

// Content files pick the class by this string, as levels/watched.json does below. The
// registrations stand outside the unnamed namespace, which is closed before them and opened again
// after.
CANOPY_REGISTER_TYPE(WatchedSceneLevelData, "LevelTestWatchedSceneLevelData") {
    type.Base<SceneLevelData>();
}
CANOPY_REGISTER_TYPE(SlicedSceneLevelData, "LevelTestSlicedSceneLevelData") {
    type.Base<SceneLevelData>();
}

namespace {

class SceneLevels : public LevelContentFixture {
protected:
    // The files come first because UseBuildList and LoadScene read them. The manager exists only
    // once scene 0 has been loaded and a frame has run, so Instance is asked last.
    void SetUp() override {
        // A scene's build index is its position in this list: Main 0, Cave 1, Hidden 2, Bare 3.
        Write("build.json", R"({"scenes": [{"name": "Main", "path": "scenes/main.json"},
            {"name": "Cave", "path": "scenes/cave.json"}, {"name": "Hidden", "path": "scenes/hidden.json"},
            {"name": "Bare", "path": "scenes/bare.json"}]})");
        Write("scenes/main.json", R"({"objects": [{"name": "Levels", "components": [{"type": "LevelManager",
            "fields": {"m_levelSequence": {"path": "sequence.json"}}}]}]})");
        // The level sits on a child of the root Cave, while Decor is a second root without a
        // level. This lets a test see that the level gathers all roots of its scene, not just its
        // own parent.
        Write("scenes/cave.json", R"({"objects": [{"name": "Cave", "children": [{"name": "Level",
            "components": [{"type": "Tests.SceneLevel"}]}]},
            {"name": "Decor"}]})");
        Write("scenes/hidden.json",
              R"({"objects": [{"name": "Hidden", "children": [{"name": "Level", "active": false,
            "components": [{"type": "Tests.SceneLevel"}]}]}]})");
        Write("scenes/bare.json", R"({"objects": [{"name": "Nothing here"}]})");
        const char* scenes[] = {"cave", "hidden", "bare", "nowhere"};
        // Index 9 is beyond the four scenes of the build list, so the level nowhere has no scene
        // to load.
        const int indexes[] = {1, 2, 3, 9};
        // For i = 0 the pieces join to {"type": "SceneLevelData", "fields": {"m_id": "cave",
        // "m_sceneIndex": 1}}.
        for (int i = 0; i < 4; ++i) {
            Write(std::string("levels/") + scenes[i] + ".json",
                  std::string(R"({"type": "SceneLevelData", "fields": {"m_id": ")") + scenes[i] +
                      R"(", "m_sceneIndex": )" + std::to_string(indexes[i]) + "}}");
        }
        WriteTemplateLevel("meadow");
        // The order sets the numbers that tests pass to Load: 0 cave, 1 hidden, 2 bare, 3 nowhere,
        // 4 meadow. Meadow is a template level and needs no scene.
        WriteLoopSequence("sequence.json", {"cave", "hidden", "bare", "nowhere", "meadow"}, 0);
        ASSERT_TRUE(canopy::Content::UseBuildList()) << Errors();
        canopy::SceneManager::LoadScene(0);
        Frame();
        manager = LevelManager::Instance();
        ASSERT_NE(manager, nullptr) << Errors();
    }

    // Loads level `index`, recording the frame of every callback (frame 0 is the frame of the call).
    void Load(int index, bool autoUnload = true) {
        // The callbacks read frame when they run, not when they are passed in, so each entry
        // carries the frame of the event.
        manager->LoadLevel(
            index, [this] { journal.push_back("start@" + std::to_string(frame)); },
            [this](float p) {
                // std::to_string gives six decimals, and the first three characters keep one of
                // them: 0.000000 becomes 0.0.
                journal.push_back("progress " + std::to_string(p).substr(0, 3) + "@" + std::to_string(frame));
            },
            [this] { journal.push_back("finish@" + std::to_string(frame)); }, autoUnload);
    }
    // The counter goes up before the frame runs, so callbacks inside the first frame are stamped 1
    // and 0 stays reserved for the call to Load. FramesUntil runs frames without touching this
    // counter.
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) {
            ++frame;
            Frame();
        }
    }

    LevelManager* manager = nullptr;
    std::vector<std::string> journal;
    int frame = 0;
};

TEST_F(SceneLevels, ASceneLevelReportsProgressEachFrameAndFinishesFramesLater) {
    Load(0);
    EXPECT_EQ(journal, (std::vector<std::string>{"start@0", "progress 0.0@0"}))
        << "progress in the frame of Load";
    EXPECT_EQ(manager->GetAllLoadedLevelData().size(), 1u) << "the copy is listed once Load returns";
    // The level becomes active only when its load finishes, although its copy is already listed.
    EXPECT_EQ(manager->ActiveLevelData(), nullptr);
    Step(6);
    ASSERT_FALSE(journal.empty());
    // rfind with position 0 matches only at the start of the string, so this is a prefix test.
    EXPECT_EQ(journal.back().rfind("finish@", 0), 0u) << "finished within a few frames";
    // Skips the seven characters of "finish@" to read the frame number.
    int finishFrame = std::stoi(journal.back().substr(7));
    EXPECT_GE(finishFrame, 2);
    // Exactly one progress report per frame until the scene was loaded.
    for (std::size_t i = 1; i + 1 < journal.size(); ++i) {
        // Entry 0 is the start and entry 1 the progress of frame 0, so entry i must carry frame i
        // - 1. The loop stops before the last entry, which is the finish.
        EXPECT_EQ(journal[i].substr(journal[i].find('@')), "@" + std::to_string(i - 1)) << journal[i];
    }
    EXPECT_EQ(std::count(journal.begin(), journal.end(), journal.back()), 1);

    auto* level = manager->GetActiveLevel<TestSceneLevel>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->sceneObject().name(), "Level");
    EXPECT_EQ(level->LevelData(), manager->ActiveLevelData());
    // The loaded level's scene also becomes the active scene, not just the active level.
    EXPECT_EQ(&canopy::SceneManager::GetActiveScene(), canopy::SceneManager::GetSceneByBuildIndex(1));
    ASSERT_EQ(level->RootSceneObjects().size(), 2u);
    EXPECT_EQ(level->RootSceneObjects()[0]->name(), "Cave");
    EXPECT_EQ(level->RootSceneObjects()[1]->name(), "Decor");
    EXPECT_TRUE(log.Contains(canopy::LogLevel::Info, "CheckLoadProgression Ended "));

    // Hiding the level switches off every root of its scene, including Decor, which is not a
    // parent of the level.
    level->SetActive(false);
    EXPECT_FALSE(level->IsActivated());
    EXPECT_FALSE(level->RootSceneObjects()[0]->activeSelf());
    EXPECT_FALSE(level->RootSceneObjects()[1]->activeSelf());
    EXPECT_EQ(manager->ActiveLevel(), level) << "a hidden level is still the active one";
    level->SetActive(true);
    EXPECT_TRUE(level->RootSceneObjects()[1]->activeSelf());
}

TEST_F(SceneLevels, ReplacingASceneLevelWaitsForItsSceneToUnload) {
    Load(0);
    Step(6);
    // A canopy::Ref tests false once its object is destroyed, which the check after the unload
    // relies on. A plain pointer would be left dangling.
    canopy::Ref<TestSceneLevel> cave = manager->GetActiveLevel<TestSceneLevel>();
    ASSERT_TRUE(cave);
    journal.clear();
    Load(4);  // a template level after the scene level
    EXPECT_TRUE(journal.empty()) << "nothing of the new level exists when LoadLevel returns";
    // The count goes up as soon as LoadLevel is called, but the new copy joins the list only when
    // it is built, after the old scene has unloaded.
    EXPECT_EQ(manager->LoadedLevelDataCount(), 2);
    EXPECT_EQ(manager->GetAllLoadedLevelData().size(), 1u);
    Step(6);
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[0].substr(0, 6), "start@");
    EXPECT_GE(std::stoi(journal[0].substr(6)), 1) << "built once the unload reported completion";
    // A template level has no scene to wait for, so it starts and finishes in the same frame.
    EXPECT_EQ(journal[1], "finish@" + journal[0].substr(6));
    EXPECT_FALSE(cave);
    EXPECT_EQ(canopy::SceneManager::GetSceneByBuildIndex(1), nullptr);
    EXPECT_EQ(manager->ActiveLevelData()->Id(), "meadow");
    // Unloading removes the scene, not the list entry: the copy for cave stays beside the one for
    // meadow.
    EXPECT_EQ(manager->GetAllLoadedLevelData().size(), 2u);
}

TEST_F(SceneLevels, AScenesWithoutAnActiveLevelNeverFinishes) {
    // Meadow is made active first, so that a failed load has something it could wrongly replace.
    Load(4);
    Levels::LevelData* meadow = manager->ActiveLevelData();
    ASSERT_NE(meadow, nullptr);
    for (int index : {1, 2}) {  // the level on an inactive object, then no level at all
        journal.clear();
        // Without automatic unloading meadow stays loaded, and its data must remain the active one
        // however the new load ends.
        Load(index, false);
        Step(8);
        for (const std::string& entry : journal) {
            EXPECT_EQ(entry.rfind("finish", 0), std::string::npos) << index;
        }
        EXPECT_EQ(manager->ActiveLevelData(), meadow) << "the active data stays";
    }
    EXPECT_TRUE(log.Contains(canopy::LogLevel::Warning,
                             "[LevelManager] (hidden) : Level not founded in the scene 'Hidden'!"));
    EXPECT_TRUE(log.Contains(canopy::LogLevel::Warning,
                             "[LevelManager] (bare) : Level not founded in the scene 'Bare'!"));
}

TEST_F(SceneLevels, ABuildIndexWithoutASceneCallsNothing) {
    Load(3);
    Step(4);
    // The start callback runs before the scene is looked up. When that fails, neither progress nor
    // finish follows, so a caller cannot wait for the finish alone.
    EXPECT_EQ(journal, (std::vector<std::string>{"start@0"}));
    EXPECT_TRUE(Logged(canopy::LogLevel::Error, {"[LevelManager] (nowhere)", "build index 9"})) << Errors();
}

TEST_F(SceneLevels, UnloadingASceneLevelFinishesAfterTheSceneIsGone) {
    Load(0);
    Step(6);
    bool finished = false;
    manager->Unload(0, [&] { finished = true; });
    // Unloading a scene takes frames, so the callback must not run within the call itself.
    EXPECT_FALSE(finished);
    EXPECT_TRUE(FramesUntil([&] { return finished; }, 10));
    EXPECT_EQ(canopy::SceneManager::GetSceneByBuildIndex(1), nullptr);
    EXPECT_EQ(manager->ActiveLevel(), nullptr)
        << "the active data keeps pointing at the removed level's copy";
    EXPECT_NE(manager->ActiveLevelData(), nullptr);

    // The next load unloads that copy again: its scene is gone already, so the new level is built.
    journal.clear();
    Load(4);
    // The frames run by FramesUntil were not counted, so this is still the frame number left by
    // Step(6). Both entries share it because nothing is left to wait for.
    const std::string now = "@" + std::to_string(frame);
    EXPECT_EQ(journal, (std::vector<std::string>{"start" + now, "finish" + now})) << Errors();
    ASSERT_NE(manager->ActiveLevelData(), nullptr);
    EXPECT_EQ(manager->ActiveLevelData()->Id(), "meadow");
    // Unloading a copy whose scene has already gone must pass without an error.
    EXPECT_EQ(log.Count(canopy::LogLevel::Error), 0) << Errors();
}

// An unload that comes while the level's scene is still loading (in the frame of the load, while
// the scene is read, in the frame it is built) cancels the load: before, it logged an error, never
// finished, and the level became active anyway.
TEST_F(SceneLevels, UnloadingASceneLevelWhileItLoadsCancelsTheLoadAndFinishes) {
    for (int framesBeforeUnload : {0, 1, 2}) {
        SCOPED_TRACE(framesBeforeUnload);
        journal.clear();
        // Automatic unloading is off, so the explicit unload below is the only one that acts on
        // this load.
        Load(0, false);
        Step(framesBeforeUnload);
        // Guards the point of the round: had the load finished by now, the rest would test an
        // ordinary unload.
        ASSERT_EQ(manager->ActiveLevelData(), nullptr) << "still loading";
        bool finished = false;
        // The copy this load made (earlier rounds leave theirs listed under the same id).
        manager->GetAllLoadedLevelData().back()->UnloadLevel([&] { finished = true; });
        EXPECT_FALSE(finished);
        // Taken after the unload call, so anything the cancelled load still reports makes the
        // journal longer than this.
        const std::size_t heardBeforeUnload = journal.size();
        ASSERT_TRUE(FramesUntil([&] { return finished; }, 10)) << Errors();
        // The extra frames give a late callback or activation time to show itself after the unload
        // has finished.
        Step(4);
        EXPECT_EQ(journal.size(), heardBeforeUnload) << "no progress nor finish of the cancelled load";
        EXPECT_EQ(manager->ActiveLevelData(), nullptr) << "the cancelled level never becomes active";
        EXPECT_EQ(canopy::SceneManager::GetSceneByBuildIndex(1), nullptr) << "its scene is gone";
        EXPECT_TRUE(canopy::FindObjectsByType<TestSceneLevel>().empty());
        EXPECT_EQ(log.Count(canopy::LogLevel::Error), 0) << Errors();
    }
    // The same level loads whole afterwards.
    journal.clear();
    Load(0, false);
    Step(6);
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.back().rfind("finish@", 0), 0u);
    ASSERT_NE(manager->ActiveLevelData(), nullptr);
    EXPECT_EQ(manager->ActiveLevelData()->Id(), "cave");
}

TEST_F(SceneLevels, ASubclassHearsOfItsLevelBeforeTheFinish) {
    WatchedSceneLevelData::Heard().clear();
    Write("levels/watched.json",
          R"({"type": "LevelTestWatchedSceneLevelData", "fields": {"m_id": "w", "m_sceneIndex": 1}})");
    WriteLoopSequence("watched_sequence.json", {"watched"});
    // Replaces the fixture's sequence, so number 0 now means the watched level. It uses scene 1,
    // the same Cave scene as before.
    manager->SetLevelSequence(canopy::Content::Load<LevelSequences::LevelSequence>("watched_sequence.json"));
    manager->LoadLevel(
        0, {}, {}, [] { WatchedSceneLevelData::Heard().push_back("finish"); }, true);
    Step(6);
    // The hook must come first, so that a subclass can prepare its level before the caller is told
    // that it is ready.
    EXPECT_EQ(WatchedSceneLevelData::Heard(), (std::vector<std::string>{"created Level (own)", "finish"}));
    auto* copy = manager->GetActiveLevelData<WatchedSceneLevelData>();
    ASSERT_NE(copy, nullptr) << "the copy is of the subclass";

    // The scene-loaded handler adopts the level that names this copy, and warns otherwise.
    WatchedSceneLevelData::Heard().clear();
    // Calls the handler by hand on a scene that is already loaded. The level there still refers to
    // this copy, so it is adopted a second time.
    copy->OnSceneLoaded(*canopy::SceneManager::GetSceneByBuildIndex(1), canopy::LoadSceneMode::Additive);
    EXPECT_EQ(WatchedSceneLevelData::Heard(), (std::vector<std::string>{"created Level (own)"}));
    // This object was never loaded by the manager, so no level in Cave refers to it and the search
    // must end in the warning.
    WatchedSceneLevelData stranger;
    stranger.SetName("stranger");
    stranger.OnSceneLoaded(*canopy::SceneManager::GetSceneByBuildIndex(1), canopy::LoadSceneMode::Additive);
    EXPECT_TRUE(log.Contains(canopy::LogLevel::Warning,
                             "[LevelManager] (stranger) : Level not founded in the scene 'Cave'!"));
    // No warning for the manager's own scene.
    stranger.OnSceneLoaded(manager->sceneObject().scene(), canopy::LoadSceneMode::Single);
    // The single warning is the one for Cave, so the call for the manager's scene added none.
    EXPECT_EQ(log.Count(canopy::LogLevel::Warning), 1);
}

TEST_F(SceneLevels, ALevelDataThatCopiesAsItsBaseIsRefused) {
    Write("levels/sliced.json",
          R"({"type": "LevelTestSlicedSceneLevelData", "fields": {"m_id": "s", "m_sceneIndex": 1}})");
    WriteLoopSequence("sliced_sequence.json", {"sliced"});
    manager->SetLevelSequence(canopy::Content::Load<LevelSequences::LevelSequence>("sliced_sequence.json"));
    Load(0);
    Step(6);
    // The refusal comes after the start callback, so the caller has heard a start that no finish
    // will follow.
    EXPECT_EQ(journal, (std::vector<std::string>{"start@0"}));
    EXPECT_TRUE(Logged(canopy::LogLevel::Error, {"[LevelManager] (sliced)", "DataAssetOf"})) << Errors();
    // A refused copy is not listed, whereas a normal load lists its copy by the time Load returns.
    EXPECT_TRUE(manager->GetAllLoadedLevelData().empty());
}

}  // namespace
}  // namespace QuorvelTools::LevelManager::testing
