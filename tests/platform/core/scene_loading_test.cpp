/*
 * Loads, adds and unloads scenes through SceneManager and checks progress, object lifetime and the
 * order of callbacks. The fixture registers a build list whose callbacks fill each scene with
 * Probe components, and these write their lifecycle calls into one shared journal. A load is only
 * requested by the call and carried out in later frames, so the tests step frames before they look
 * at the result. Several of them clear the journal midway to look at the later part alone.
 */
#include <gtest/gtest.h>

#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"
#include "platform/core/scene_object.h"
#include "tests/platform/core/probe.h"
#include "tests/support/engine_fixture.h"

namespace canopy::testing {
namespace {

class SceneLoading : public EngineFixture {
protected:
    SceneLoading() {
        // An entry's place in the list is its build index: 0 is Main, 1 is Extra, 2 is Broken.
        // Broken creates its three objects first and then reports failure, so a failed load has
        // objects to get rid of.
        SceneManager::SetBuildList({
            {"Main", "main", [this](Scene&) { return Populate("main", 2); }},
            {"Extra", "extra", [this](Scene&) { return Populate("extra", 1); }},
            {"Broken", "broken", [this](Scene&) { return Populate("broken", 3) && false; }},
        });
    }

    // The object and its probe share a label, so Populate("main", 2) gives main0 and main1 in the
    // scene and entries such as main0.Awake in the journal. The result is true so that a build
    // callback can return it directly.
    bool Populate(const std::string& prefix, int count) {
        for (int i = 0; i < count; ++i) {
            SceneObject::Create(prefix + std::to_string(i))
                .AddComponent<Probe>(&journal, prefix + std::to_string(i));
        }
        return true;
    }

    static std::vector<std::string> RootNames(const Scene& s) {
        std::vector<std::string> names;
        for (SceneObject* o : s.GetRootGameObjects()) {
            names.push_back(o->name());
        }
        return names;
    }

    // Probes are given the address of this journal, so entries of different objects and scenes
    // land in one sequence.
    Journal journal;
};

TEST_F(SceneLoading, AsyncLoadReportsProgressAcrossFrames) {
    auto op = SceneManager::LoadSceneAsync(0);
    ASSERT_TRUE(op);
    std::vector<float> progress{op->progress()};
    bool doneSeen = false;
    // Added before the first frame runs, so the completion cannot pass unheard.
    op->completed.Add([&](AsyncOperation& o) { doneSeen = o.isDone(); });
    while (!op->isDone()) {
        Frame();
        progress.push_back(op->progress());
    }
    // 0.0 is read before any frame, 0.9 after the first, with only activation left, and 1.0 after
    // the second.
    EXPECT_EQ(progress, (std::vector<float>{0.0f, 0.9f, 1.0f}));
    EXPECT_TRUE(op->succeeded());
    EXPECT_TRUE(doneSeen);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Main");
    EXPECT_EQ(RootNames(SceneManager::GetActiveScene()), (std::vector<std::string>{"main0", "main1"}));
}

TEST_F(SceneLoading, ActivationCanBeHeldBack) {
    auto op = SceneManager::LoadSceneAsync(0);
    op->SetAllowSceneActivation(false);
    // Two frames would finish an ordinary load; held back, it still stands at 0.9 after five.
    Frames(5);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    op->SetAllowSceneActivation(true);
    Frame();
    EXPECT_TRUE(op->isDone());
}

TEST_F(SceneLoading, SingleLoadReplacesEverythingButKeptObjects) {
    SceneManager::LoadScene(0);
    Frame();
    auto& kept = SceneObject::Create("kept");
    kept.AddComponent<Probe>(&journal, "kept");
    SceneObject::DontDestroyOnLoad(kept);
    // Created after the parent was marked, so the child is kept through its place in the hierarchy
    // and not by a call of its own.
    auto& child = SceneObject::Create("child", &kept.transform());
    // A Ref tests false once its object is destroyed, which a plain pointer could not tell.
    Ref<SceneObject> main0(SceneObject::Find("main0"));
    ASSERT_TRUE(main0);

    SceneManager::LoadScene(1);
    Frame();
    EXPECT_FALSE(main0);
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Extra");
    EXPECT_TRUE(kept.isKeptAcrossLoads());
    EXPECT_TRUE(child.isKeptAcrossLoads());
    EXPECT_EQ(SceneObject::Find("kept"), &kept);
}

TEST_F(SceneLoading, AdditiveLoadAndUnload) {
    SceneManager::LoadScene(0);
    Frame();
    auto op = SceneManager::LoadSceneAsync(1, LoadSceneMode::Additive);
    FramesUntil([&] { return op->isDone(); });
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Main") << "an additive load keeps the active scene";
    Scene* extra = SceneManager::GetSceneByBuildIndex(1);
    ASSERT_NE(extra, nullptr);
    // Drops the entries from loading, so that what is found below comes from the unload.
    journal.clear();

    int unloaded = 0;
    // Adds 1 only for Extra, so the unload of another scene would not be counted.
    SceneManager::sceneUnloaded().Add([&](Scene& s) { unloaded += s.name() == "Extra"; });
    auto unload = SceneManager::UnloadSceneAsync(*extra);
    ASSERT_TRUE(unload);
    Frame();
    EXPECT_TRUE(unload->isDone());
    EXPECT_EQ(unloaded, 1);
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "extra0.OnDestroy"), journal.end());
    // Refused at once with a null operation and a logged error, as no scene would be left.
    EXPECT_EQ(SceneManager::UnloadSceneAsync(SceneManager::GetActiveScene()), nullptr)
        << "the last loaded scene stays";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "last loaded scene"));
}

TEST_F(SceneLoading, LoadedNotificationComesAfterAwakeAndBeforeStart) {
    // Writes to the same journal as the probes, which places the notification among their
    // callbacks.
    SceneManager::sceneLoaded().Add(
        [&](Scene& s, LoadSceneMode) { journal.push_back("loaded " + s.name()); });
    SceneManager::LoadScene(1);
    Frames(2);
    // Two frames give a single Update: the first frame wakes the scene, and Start and Update
    // follow in the second.
    EXPECT_EQ(journal, (Journal{"extra0.Awake", "extra0.OnEnable", "loaded Extra", "extra0.Start",
                                "extra0.Update", "extra0.LateUpdate"}));
}

TEST_F(SceneLoading, AFailedBuildLeavesTheLoadedScenesAsTheyWere) {
    SceneManager::LoadScene(0);
    Frame();
    journal.clear();
    auto op = SceneManager::LoadSceneAsync(2);
    FramesUntil([&] { return op->isDone(); });
    EXPECT_FALSE(op->succeeded());
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Main");
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    for (const std::string& entry : journal) {
        // A result of 0 means the entry begins with "broken". The objects were created, but Awake
        // and the later callbacks must not have reached them.
        EXPECT_EQ(entry.rfind("broken", 0), std::string::npos) << "a failed scene must not wake: " << entry;
    }
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'Broken' (build index 2) failed to load"));
}

TEST_F(SceneLoading, UnknownBuildIndexIsAnError) {
    EXPECT_EQ(SceneManager::LoadSceneAsync(7), nullptr);
    SceneManager::LoadScene(-1);
    Frame();
    // One error from each call: the asynchronous one also returns null, while the other has only
    // the log to report through.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST_F(SceneLoading, SceneObjectsWakeInExecutionOrderAcrossTheScene) {
    // Created in the order a, b, c with execution orders 0, -1000 and -1100. The lowest wakes
    // first, so the journal runs c, b, a, and each object gets OnEnable right after its own Awake.
    SceneManager::SetBuildList({{"Ordered", "", [this](Scene&) {
                                     SceneObject::Create("a").AddComponent<Probe>(&journal, "a", 0);
                                     SceneObject::Create("b").AddComponent<Probe>(&journal, "b", -1000);
                                     SceneObject::Create("c").AddComponent<Probe>(&journal, "c", -1100);
                                     return true;
                                 }}});
    SceneManager::LoadScene(0);
    Frame();
    EXPECT_EQ(journal, (Journal{"c.Awake", "c.OnEnable", "b.Awake", "b.OnEnable", "a.Awake", "a.OnEnable"}));
}

}  // namespace
}  // namespace canopy::testing
