/*
 * Runs LevelManager on three small template levels and checks the order of its callbacks, its list
 * of loaded copies, unloading by number, and what it reports on failure. A request's number goes
 * through the sequence to a shared level asset; the manager copies that asset and builds the
 * copy's level under its own object. Load writes the callbacks into a journal, so a test can
 * compare their exact order. Unloaded objects disappear only when a frame ends, so tests run Frame
 * before they expect one to be gone. The last test looks at how the singletons come into being.
 */
#include "quorvel_tools/level_manager/level_manager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "quorvel_tools/level_manager/level_sequences/level_sequence_by_loop.h"
#include "quorvel_tools/level_manager/levels/prefabs/prefab_level_data.h"
#include "quorvel_tools/level_manager/levels/scenes/scene_level_data.h"
#include "tests/quorvel_tools/level_manager/level_content_fixture.h"
#include "tests/quorvel_tools/level_manager/test_levels.h"

namespace QuorvelTools::LevelManager::testing {
namespace {

using Levels::LevelData;
using Levels::Prefabs::PrefabLevelData;

class TemplateLevels : public LevelContentFixture {
protected:
    void SetUp() override {
        for (const char* id : {"a", "b", "c"}) {
            WriteTemplateLevel(id);
        }
        WriteLoopSequence("sequence.json", {"a", "b", "c"});
        canopy::SceneObject& host = canopy::SceneObject::Create("Levels");
        // The offset tells local from world placement: a template at (0, 0, 5) under this host
        // must end up at world (100, 0, 5).
        host.transform().SetLocalPosition({100, 0, 0});
        manager = &host.AddComponent<LevelManager>();
        sequence = canopy::Content::Load<LevelSequences::LevelSequenceByLoop>("sequence.json");
        ASSERT_NE(sequence, nullptr) << Errors();
        manager->SetLevelSequence(sequence);
    }

    // Load with callbacks that write into the journal.
    void Load(int index, bool autoUnload) {
        // The index is captured by value because it is a parameter of Load and would dangle if a
        // callback ran after Load returned. Progress is recorded too, so an unexpected progress
        // call breaks the journal comparison.
        manager->LoadLevel(
            index, [this, index] { journal.push_back("start " + std::to_string(index)); },
            [this](float) { journal.push_back("progress"); },
            [this, index] { journal.push_back("finish " + std::to_string(index)); }, autoUnload);
    }
    // Looks only at direct children of the manager and returns the first match, so with two copies
    // of "a" it finds the earlier child.
    [[nodiscard]] canopy::SceneObject* LevelObject(const std::string& id) const {
        for (const auto& child : manager->sceneObject().children()) {
            if (child->name() == id) {
                return child.get();
            }
        }
        return nullptr;
    }

    LevelManager* manager = nullptr;
    LevelSequences::LevelSequenceByLoop* sequence = nullptr;
    // Grows over all loads of a test; a test that wants to see one load alone clears it first.
    std::vector<std::string> journal;
};

TEST_F(TemplateLevels, FirstLoadBuildsACopyUnderTheManagerInsideTheCall) {
    EXPECT_EQ(manager->ActiveLevel(), nullptr);
    EXPECT_EQ(manager->GetActiveLevel<TestPrefabLevel>(), nullptr);
    manager->LoadLevel(
        0, [this] { journal.push_back("start"); }, [this](float) { journal.push_back("progress"); },
        [this] {
            // During finish the level exists and is active, and its copy is not listed yet.
            LevelData* active = manager->ActiveLevelData();
            journal.push_back("finish active=" + (active ? active->Id() : std::string("none")) +
                              " level=" + (manager->ActiveLevel() ? "yes" : "no") +
                              " listed=" + std::to_string(manager->GetAllLoadedLevelData().size()));
        },
        true);
    // The journal is complete without a frame having run, so the load finished inside the call. It
    // holds no progress entry either: a template level reports none.
    EXPECT_EQ(journal, (std::vector<std::string>{"start", "finish active=a level=yes listed=0"}));
    ASSERT_EQ(manager->GetAllLoadedLevelData().size(), 1u);
    EXPECT_EQ(manager->LoadedLevelDataCount(), 1);

    // The copy: every serialised field, never the shared asset itself.
    auto& copy = dynamic_cast<PrefabLevelData&>(manager->GetLoadedLevelDataAt(0));
    // GetLevel hands out the shared asset. Building on a copy is what lets one asset be loaded
    // several times, each copy with its own level.
    auto* asset = dynamic_cast<PrefabLevelData*>(sequence->GetLevel(0));
    EXPECT_NE(&copy, asset);
    EXPECT_EQ(copy.Id(), "a");
    EXPECT_EQ(copy.LevelRef(), asset->LevelRef());
    EXPECT_EQ(asset->Level(), nullptr) << "the shared asset never builds";
    EXPECT_EQ(manager->ActiveLevelData(), &copy);

    auto* level = manager->GetActiveLevel<TestPrefabLevel>();
    ASSERT_NE(level, nullptr);
    // Asking for a type the active level does not have gives null.
    EXPECT_EQ(manager->GetActiveLevel<TestSceneLevel>(), nullptr);
    EXPECT_EQ(level->LevelData(), &copy);
    EXPECT_TRUE(level->RootSceneObjects().empty());
    EXPECT_EQ(&level->sceneObject(), LevelObject("a"));
    // The template's placement is kept relative to the manager's object.
    EXPECT_EQ(level->transform().localPosition(), canopy::Vector3(0, 0, 5));
    EXPECT_EQ(level->transform().position(), canopy::Vector3(100, 0, 5));
    // For a template level this only changes the level's own flag. The object stays active,
    // because there are no root objects to switch off.
    level->SetActive(false);
    EXPECT_FALSE(level->IsActivated());
    EXPECT_TRUE(level->sceneObject().activeSelf()) << "a template level has no scene roots to hide";
}

TEST_F(TemplateLevels, AutomaticUnloadHandsTheOldLevelOverBeforeTheNewOneStarts) {
    Load(0, true);
    // A Ref can still be tested after the frame has destroyed the object, where a plain pointer
    // would dangle.
    canopy::Ref<canopy::SceneObject> first = LevelObject("a");
    manager->LoadLevel(
        1,
        [&] {
            journal.push_back(std::string("start 1, old handed over=") +
                              (first->isDestroyRequested() ? "yes" : "no"));
        },
        {}, [&] { journal.push_back("finish 1"); }, true);
    // By the time the new level's start callback runs, the old object is already marked for
    // destruction, though it still exists until the frame ends.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"start 0", "finish 0", "start 1, old handed over=yes", "finish 1"}));
    EXPECT_TRUE(first) << "removed only at the end of the frame";
    EXPECT_EQ(manager->ActiveLevelData()->Id(), "b");
    EXPECT_EQ(manager->GetAllLoadedLevelData().size(), 2u);
    EXPECT_EQ(manager->LoadedLevelDataCount(), 2);
    Frame();
    EXPECT_FALSE(first);
    EXPECT_NE(LevelObject("b"), nullptr);
    // The unloaded copy stays listed, and its level reads as gone.
    EXPECT_EQ(manager->GetLoadedLevelDataAt(0).Level(), nullptr);
}

TEST_F(TemplateLevels, WithoutAutomaticUnloadTheOldLevelStays) {
    Load(0, false);
    Load(1, false);
    // The frame gives a pending removal the chance to happen, so finding "a" afterwards shows that
    // none was requested.
    Frame();
    EXPECT_NE(LevelObject("a"), nullptr);
    EXPECT_NE(LevelObject("b"), nullptr);
    EXPECT_EQ(manager->ActiveLevelData()->Id(), "b");
}

TEST_F(TemplateLevels, UnloadActsOnTheOldestCopyWithTheId) {
    Load(0, false);
    Load(1, false);
    Load(3, false);  // the list of three loops back to position 0: a second copy of "a"
    ASSERT_EQ(manager->GetAllLoadedLevelData().size(), 3u);
    LevelData& older = manager->GetLoadedLevelDataAt(0);
    LevelData& newer = manager->GetLoadedLevelDataAt(2);
    ASSERT_EQ(newer.Id(), "a");
    bool finished = false;
    // Numbers 0 and 3 both stand for level "a". The copy made for 0 goes, and the one made for 3
    // stays and is still the active level.
    manager->Unload(0, [&] { finished = true; });
    EXPECT_TRUE(finished);
    Frame();
    EXPECT_EQ(older.Level(), nullptr);
    EXPECT_NE(newer.Level(), nullptr);
    EXPECT_EQ(manager->ActiveLevelData(), &newer) << "unloading does not move the active level";
    EXPECT_EQ(manager->GetAllLoadedLevelData().size(), 3u);
}

// A looping sequence gives several numbers one level: Unload(n) removes the live copy made for n,
// and a copy removed already is never chosen over a live one.
TEST_F(TemplateLevels, UnloadRemovesTheLiveCopyMadeForThatNumber) {
    // Gives one flag for each listed copy, in load order. Removed copies stay in the list with a
    // null level, so positions do not shift.
    const auto alive = [this] {
        std::vector<bool> out;
        for (const auto& copy : manager->GetAllLoadedLevelData()) {
            out.push_back(copy->Level() != nullptr);
        }
        return out;
    };
    // Finish has to come inside the call; the frame afterwards carries out the removal so that
    // alive can see it.
    const auto unload = [this](int number) {
        bool finished = false;
        manager->Unload(number, [&] { finished = true; });
        EXPECT_TRUE(finished) << number;
        Frame();
    };
    Load(0, false);
    Load(3, false);  // the list of three loops back: level "a" again
    unload(3);
    EXPECT_EQ(alive(), (std::vector<bool>{true, false})) << "the copy made for 3, not the oldest";
    // Number 0 now has live copies at positions 0 and 2, while position 1 was removed. The first
    // unload(0) takes position 0, the second takes position 2.
    Load(0, false);
    unload(0);
    EXPECT_EQ(alive(), (std::vector<bool>{false, false, true}));
    unload(0);
    EXPECT_EQ(alive(), (std::vector<bool>{false, false, false})) << "the live copy, not the removed one";
    // Nothing of that level is left: the finish comes at once and nothing else happens.
    unload(3);
    // Unloading a level whose copies are all removed is no error, unlike unloading one that was
    // never loaded.
    EXPECT_EQ(Errors(), "");
}

TEST_F(TemplateLevels, FailuresAreReportedAndRequestsStayCounted) {
    // A level never loaded: an error, and no finish.
    Load(0, true);
    bool finished = false;
    // Number 2 maps to "c", which no request has loaded. A caller waiting for finish would wait
    // for good, so the logged error is the only sign.
    manager->Unload(2, [&] { finished = true; });
    EXPECT_FALSE(finished);
    EXPECT_TRUE(Logged(canopy::LogLevel::Error, {"[LevelManager]", "'c'"})) << Errors();

    // A number the sequence cannot map fails in the sequence; the request was already counted.
    EXPECT_THROW(Load(-1, false), std::out_of_range);
    // The two requests are number 0 and the failed -1, but only the first produced a copy. The
    // request count can therefore be larger than the list.
    EXPECT_EQ(manager->LoadedLevelDataCount(), 2);
    EXPECT_EQ(manager->GetAllLoadedLevelData().size(), 1u);
    // With one copy listed, only position 0 is valid; 1 is the first position past the end.
    for (int outside : {-1, 1, 100}) {
        EXPECT_THROW((void)manager->GetLoadedLevelDataAt(outside), std::out_of_range) << outside;
    }
}

// Each level's file is read when that level is built: a broken one stops nothing before it, and
// is told (with the number) when it is reached, the finish never coming for it.
TEST_F(TemplateLevels, ALevelWhoseFileCannotBeReadIsToldWhenReachedAndTheOthersPlay) {
    // The two levels fail at different steps. The data file of "b" stops in the middle of its
    // JSON, while "c" has readable data that names a template which does not exist.
    Write("levels/b.json", R"({"type": "PrefabLevelData", "fields": {"m_id": )");
    Write(
        "levels/c.json",
        R"({"type": "PrefabLevelData", "fields": {"m_id": "c", "m_levelRef": {"path": "templates/gone.json"}}})");
    WriteLoopSequence("broken.json", {"a", "b", "c"});
    auto* broken = canopy::Content::Load<LevelSequences::LevelSequenceByLoop>("broken.json");
    ASSERT_NE(broken, nullptr) << "the levels' files are not read with the sequence\n" << Errors();
    manager->SetLevelSequence(broken);
    std::vector<int> unavailable;
    // The connection is declared after the vector it writes to, so it is released first and no
    // signal can reach a destroyed vector.
    const canopy::ScopedConnection listening =
        LevelManager::levelUnavailable().Connect([&](std::int32_t index) { unavailable.push_back(index); });

    Load(0, true);
    EXPECT_EQ(journal, (std::vector<std::string>{"start 0", "finish 0"}));
    EXPECT_EQ(Errors(), "");
    for (const auto& [index, file] : {std::pair{1, "levels/b.json#"}, std::pair{2, "templates/gone.json"}}) {
        journal.clear();
        log.Clear();
        Load(index, true);
        // Start has already been called when the file turns out to be unreadable. Whatever a
        // caller opens at start must therefore be closed on levelUnavailable as well as on finish.
        EXPECT_EQ(journal, (std::vector<std::string>{"start " + std::to_string(index)})) << "no finish";
        EXPECT_TRUE(Logged(canopy::LogLevel::Error, {file})) << Errors();
        EXPECT_TRUE(
            Logged(canopy::LogLevel::Error, {"[LevelManager]", "level number " + std::to_string(index)}))
            << Errors();
    }
    EXPECT_EQ(unavailable, (std::vector<int>{1, 2}));
    // The good level still plays after them.
    journal.clear();
    // Number 3 loops back to position 0, the readable "a", so the manager can go on after failed
    // requests.
    Load(3, true);
    EXPECT_EQ(journal, (std::vector<std::string>{"start 3", "finish 3"}));
    EXPECT_EQ(manager->ActiveLevelData()->Id(), "a");
}

TEST_F(TemplateLevels, ATemplateWithoutALevelComponentIsReported) {
    // The template itself is valid and gets built; the failure comes only when no level component
    // is found on its root.
    Write("templates/bare.json", R"({"root": {"name": "bare"}})");
    Write(
        "levels/bare.json",
        R"({"type": "PrefabLevelData", "fields": {"m_id": "bare", "m_levelRef": {"path": "templates/bare.json"}}})");
    WriteLoopSequence("bare_sequence.json", {"bare"});
    manager->SetLevelSequence(canopy::Content::Load<LevelSequences::LevelSequence>("bare_sequence.json"));
    Load(0, true);
    EXPECT_EQ(journal, (std::vector<std::string>{"start 0"}));
    EXPECT_TRUE(Logged(canopy::LogLevel::Error, {"[LevelManager]", "templates/bare.json", "PrefabLevel"}));
    // No level was active before, and the failed one must not become active.
    EXPECT_EQ(manager->ActiveLevelData(), nullptr);
    Frame();
    EXPECT_EQ(LevelObject("bare"), nullptr) << "the half-built copy is removed";
}

using SingletonKinds = canopy::testing::EngineFixture;

TEST_F(SingletonKinds, TheManagerIsPlacedByHandAndTheRoutineRunnerMadeOnDemand) {
    EXPECT_EQ(LevelManager::Instance(), nullptr);
    // A manager made on demand would carry its dotted type name, as the runner below does, so
    // searching for that name shows that Instance created none.
    EXPECT_EQ(canopy::SceneObject::Find("QuorvelTools.LevelManager.LevelManager"), nullptr)
        << "nothing is created";
    using Runner = Levels::Scenes::SceneLevelData::SceneRoutineRunner;
    Runner* runner = Runner::Instance();
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner->sceneObject().name(),
              "QuorvelTools.LevelManager.Levels.Scenes.SceneLevelData.SceneRoutineRunner");
    // The second call has to return the first runner instead of making another.
    EXPECT_EQ(Runner::Instance(), runner);
}

}  // namespace
}  // namespace QuorvelTools::LevelManager::testing
