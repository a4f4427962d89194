// Objects destroyed together (one end of frame, a scene unload) leave their lists in one pass.
// These tests pin down what that must not change: message order, the order of the survivors, and
// what code running in OnDestroy can see and do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "tests/platform/core/probe.h"
#include "tests/support/engine_fixture.h"

namespace canopy::testing {
namespace {

// "<prefix><i>", built by appending (GCC 12 warns falsely about "literal" + std::string at -O3).
std::string Numbered(const char* prefix, int i) {
    std::string s(prefix);
    s += std::to_string(i);
    return s;
}

class MassDestroy : public EngineFixture {
protected:
    // With so long a step no FixedUpdate gets into the journals.
    MassDestroy() { Time::SetFixedDeltaTime(1000.0f); }
    Journal journal;

    static std::vector<std::string> Names(const SceneObject::ChildList& list) {
        std::vector<std::string> out;
        for (const auto& o : list) {
            out.push_back(o->name());
        }
        return out;
    }
};

// Runs a callback from OnDestroy.
class OnDestroyHook : public Behaviour {
public:
    // May stay empty, in which case OnDestroy does nothing.
    std::function<void()> hook;
    void OnDestroy() override {
        if (hook) {
            hook();
        }
    }
};

TEST_F(MassDestroy, SurvivorsKeepTheirOrderAndMessagesKeepTheRequestOrder) {
    struct Case {
        const char* name;
        std::vector<int> destroyed;  // indices among r0..r5, in the order Destroy is called
    };
    const Case cases[] = {
        {"front to back", {0, 1, 2}},
        {"back to front", {5, 4, 3}},
        {"every other", {0, 2, 4}},
        {"scattered, out of order", {4, 1}},
    };
    for (const Case& c : cases) {
        // Each case needs r0 to r5 as the scene's only roots, without the survivors of the case
        // before. The fixed step is set again after the restart, and the journal is cleared last
        // so that nothing written during the restart remains.
        RestartEngine();
        Time::SetFixedDeltaTime(1000.0f);
        journal.clear();
        std::vector<SceneObject*> roots;
        for (int i = 0; i < 6; ++i) {
            roots.push_back(&SceneObject::Create(Numbered("r", i)));
            roots.back()->AddComponent<Probe>(&journal, roots.back()->name());
        }
        Frame();
        journal.clear();
        Journal expected;
        std::vector<std::string> survivors = {"r0", "r1", "r2", "r3", "r4", "r5"};
        // Builds both expectations together: messages in the order of the requests, survivors in
        // the order of creation. For {4, 1} that is r4's pair and then r1's, with r0, r2, r3, r5
        // left.
        for (int i : c.destroyed) {
            Object::Destroy(roots[static_cast<std::size_t>(i)]);
            const std::string name = Numbered("r", i);
            expected.push_back(name + ".OnDisable");
            expected.push_back(name + ".OnDestroy");
            std::erase(survivors, name);
        }
        Frame();
        // Matches LateUpdate too, so only the messages of destruction remain. The frame still
        // updates the doomed objects before they go.
        std::erase_if(journal, [](const std::string& m) { return m.find("Update") != std::string::npos; });
        EXPECT_EQ(journal, expected) << c.name;
        EXPECT_EQ(Names(SceneManager::GetActiveScene().roots()), survivors) << c.name;
    }
}

TEST_F(MassDestroy, DestroyedSiblingsLeaveTheirParentInOnePassAndTheRestStayInOrder) {
    auto& parent = SceneObject::Create("p");
    std::vector<SceneObject*> children;
    for (int i = 0; i < 5; ++i) {
        children.push_back(&SceneObject::Create(Numbered("c", i), &parent.transform()));
    }
    // Requested against the sibling order, so that taking them out cannot rely on ascending
    // positions.
    Object::Destroy(children[3]);
    Object::Destroy(children[0]);
    Frame();
    EXPECT_EQ(Names(parent.children()), (std::vector<std::string>{"c1", "c2", "c4"}));
    EXPECT_EQ(parent.transform().childCount(), 3);
    // c4 began at index 4; with c0 and c3 gone before it, its index must now read 2.
    EXPECT_EQ(children[4]->transform().GetSiblingIndex(), 2);
}

TEST_F(MassDestroy, AParentAndItsChildDestroyedTogetherHearOnDestroyOnce) {
    struct Case {
        const char* name;
        bool childFirst;
        Journal expected;
    };
    // With the child first, it is completely gone before the parent's messages begin. With the
    // parent first, the parent takes the child along: both are disabled, then the child is
    // destroyed before the parent, and the child's own request, still queued, must add nothing.
    const Case cases[] = {
        {"child first", true, {"c.OnDisable", "c.OnDestroy", "p.OnDisable", "p.OnDestroy"}},
        {"parent first", false, {"p.OnDisable", "c.OnDisable", "c.OnDestroy", "p.OnDestroy"}},
    };
    for (const Case& c : cases) {
        auto& parent = SceneObject::Create("p");
        parent.AddComponent<Probe>(&journal, "p");
        auto& child = SceneObject::Create("c", &parent.transform());
        child.AddComponent<Probe>(&journal, "c");
        Ref<SceneObject> childRef(child);
        Frame();
        journal.clear();
        Object::Destroy(c.childFirst ? child : parent);
        Object::Destroy(c.childFirst ? parent : child);
        Frame();
        std::erase_if(journal, [](const std::string& m) { return m.find("Update") != std::string::npos; });
        EXPECT_EQ(journal, c.expected) << c.name;
        EXPECT_FALSE(childRef) << c.name;
        journal.clear();
    }
}

TEST_F(MassDestroy, OnDestroyNoLongerFindsObjectsDestroyedBeforeIt) {
    auto& a = SceneObject::Create("a");
    a.AddComponent<Probe>();
    auto& b = SceneObject::Create("b");
    auto& hook = b.AddComponent<OnDestroyHook>();
    // Neither 99 nor &b is an expected result, so the test also fails if the hook never runs.
    std::size_t probesSeen = 99;
    SceneObject* foundA = &b;
    hook.hook = [&] {
        probesSeen = FindObjectsByType<Probe>().size();
        foundA = SceneObject::Find("a");
    };
    Frame();
    // The order matters: a's request comes first, so a is already destroyed when b's hook searches
    // for it.
    Object::Destroy(a);
    Object::Destroy(b);
    Frame();
    EXPECT_EQ(probesSeen, 0u);
    EXPECT_EQ(foundA, nullptr);
}

TEST_F(MassDestroy, WorkDoneInOnDestroyIsNotLost) {
    // OnDestroy destroys an object at once, queues another, reparents a doomed child out of its
    // parent, and creates a new root: all of it must take effect, and nothing may leak or dangle.
    auto& doomed = SceneObject::Create("doomed");
    auto& hook = doomed.AddComponent<OnDestroyHook>();
    auto& child = SceneObject::Create("child", &doomed.transform());
    auto& now = SceneObject::Create("now");
    auto& later = SceneObject::Create("later");
    auto& keep = SceneObject::Create("keep");
    Ref<SceneObject> childRef(child), nowRef(now), laterRef(later);
    hook.hook = [&] {
        Object::DestroyImmediate(now);
        // Asked for while the end-of-frame destructions are already under way. It must still be
        // carried out within the same Frame call, as laterRef is checked straight after it.
        Object::Destroy(later);
        // Moves the child while its old parent is being destroyed. From here it belongs to keep
        // and must not go down with doomed.
        child.transform().SetParent(&keep.transform());
        SceneObject::Create("made in OnDestroy");
    };
    Frame();
    Object::Destroy(doomed);
    Frame();
    EXPECT_FALSE(nowRef);
    EXPECT_FALSE(laterRef);
    EXPECT_TRUE(childRef) << "moved out of the destroyed object before it went";
    // The object made during the destruction joins after keep, and none of doomed, now or later
    // may still be listed.
    EXPECT_EQ(Names(SceneManager::GetActiveScene().roots()),
              (std::vector<std::string>{"keep", "made in OnDestroy"}));
    EXPECT_EQ(Names(keep.children()), (std::vector<std::string>{"child"}));
}

TEST_F(MassDestroy, AnObjectDestroyedEarlierInTheBatchLeavesTheListItIsMovedTo) {
    // `gone` is destroyed first; a later OnDestroy moves it. It must leave the list it now sits in,
    // not only the one it sat in when it was destroyed.
    struct Case {
        const char* name;
        bool toKeptScene;
    };
    for (const Case c : {Case{"reparented under a survivor", false}, Case{"kept across loads", true}}) {
        auto& gone = SceneObject::Create("gone");
        auto& mover = SceneObject::Create("mover");
        auto& keep = SceneObject::Create("keep");
        auto& hook = mover.AddComponent<OnDestroyHook>();
        // Runs when gone has already been destroyed in this batch but its memory is still there to
        // be moved. The move puts it into a second list: keep's children in one case, the objects
        // kept across loads in the other.
        hook.hook = [&] {
            if (c.toKeptScene) {
                SceneObject::DontDestroyOnLoad(gone);
            } else {
                gone.transform().SetParent(&keep.transform());
            }
        };
        Ref<SceneObject> goneRef(gone), keepRef(keep);
        Frame();
        Object::Destroy(gone);
        Object::Destroy(mover);
        Frame();
        EXPECT_FALSE(goneRef) << c.name;
        ASSERT_TRUE(keepRef) << c.name;
        // An entry left here would name an object that no longer exists.
        EXPECT_TRUE(keep.children().empty()) << c.name;
        for (const auto& r : SceneManager::GetActiveScene().roots()) {
            EXPECT_NE(r->name(), "gone") << c.name;
        }
        // Removes this case's survivor, so that the next case starts without it.
        Object::DestroyImmediate(&keep);
    }
}

TEST_F(MassDestroy, ASceneReloadDestroysEveryObjectOnceAndKeepsKeptObjects) {
    int built = 0;
    SceneManager::SetBuildList(
        {{"Level", "", [&](Scene&) {
              // Counts the builds: one for the first load and one for the reload make the 2
              // expected below.
              ++built;
              for (int i = 0; i < 50; ++i) {
                  auto& o = SceneObject::Create(Numbered("o", i));
                  o.AddComponent<Probe>(&journal, "o");
                  SceneObject::Create("leaf", &o.transform()).AddComponent<Probe>(&journal, "leaf");
              }
              return true;
          }}});
    auto& kept = SceneObject::Create("kept");
    kept.AddComponent<Probe>(&journal, "kept");
    // Marked before the first load, so kept has to outlast both that load and the reload.
    SceneObject::DontDestroyOnLoad(kept);
    SceneManager::LoadScene(0);
    Frames(2);
    journal.clear();
    SceneManager::LoadScene(0);
    // One frame must be enough for the whole reload, both destroying the old objects and building
    // the new ones.
    Frame();
    // Counts exact matches. All 50 roots share the label "o" and all 50 children the label "leaf",
    // so a count of 50 means one OnDestroy for each; a second one for the same object would push
    // it higher.
    const auto count = [&](const std::string& m) { return std::count(journal.begin(), journal.end(), m); };
    EXPECT_EQ(built, 2);
    EXPECT_EQ(count("o.OnDestroy"), 50);
    EXPECT_EQ(count("leaf.OnDestroy"), 50);
    EXPECT_EQ(count("kept.OnDestroy"), 0);
    // The leaves are children and kept is no longer in this scene, so only the 50 new "o" objects
    // count as roots.
    EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 50);
    // 50 on the roots, 50 on the leaves and the one on kept. Any probe left over from the first
    // load would raise the number.
    EXPECT_EQ(FindObjectsByType<Probe>().size(), 101u);
}

}  // namespace
}  // namespace canopy::testing
