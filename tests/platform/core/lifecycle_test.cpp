/*
 * Runs whole engine frames and compares the messages that probe components write to a journal with
 * the messages expected. Simple scripts sit in a table and go through one parameterized test;
 * cases that look between frames, hold references or read the log have tests of their own. Many
 * tests clear the journal after their set-up, because Awake and OnEnable are written as soon as a
 * component joins an active object. Within a frame the order expected is FixedUpdate, Start,
 * Update, LateUpdate, and then the destructions queued during it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "tests/platform/core/probe.h"
#include "tests/support/engine_fixture.h"

namespace canopy::testing {
namespace {

class Lifecycle : public EngineFixture {
protected:
    // No physics steps unless a test asks for them, so the journals show frame messages only.
    Lifecycle() { Time::SetFixedDeltaTime(1000.0f); }
    Journal journal;
};

// One scripted case: what to do, then the messages expected from that moment on, frame by frame.
struct LifecycleCase {
    // Becomes part of the generated test's name, so it must be unique and hold only letters,
    // digits and underscores. The readable text goes in `name`.
    const char* id;
    const char* name;
    // Runs before the first frame. A script that ends by clearing the journal takes its own set-up
    // messages out of the comparison.
    std::function<void(Journal&)> act;
    int frames;
    Journal expected;
};

class LifecycleTable : public Lifecycle, public ::testing::WithParamInterface<LifecycleCase> {};

TEST_P(LifecycleTable, DeliversMessagesInOrder) {
    const LifecycleCase& c = GetParam();
    c.act(journal);
    Frames(c.frames);
    // The whole journal is compared, so an extra message fails the case just as a missing one
    // does.
    EXPECT_EQ(journal, c.expected) << c.name;
}

const LifecycleCase kCases[] = {
    {"ActiveObject",
     "active object: Awake and OnEnable at once, Start before the first Update",
     [](Journal& j) { SceneObject::Create("a").AddComponent<Probe>(&j, "a"); },
     2,
     {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "a.Update", "a.LateUpdate"}},
    {"InactiveObject",
     "inactive object: nothing until activated",
     [](Journal& j) {
         auto& o = SceneObject::Create("a");
         // Must come before the probe is added: on an active object the probe would wake at once.
         o.SetActive(false);
         o.AddComponent<Probe>(&j, "a");
     },
     2,
     {}},
    {"DisabledBeforeWaking",
     "component disabled before its object wakes: Awake only",
     [](Journal& j) {
         auto& o = SceneObject::Create("a");
         o.SetActive(false);
         // Disabled between joining and activation, so the object's waking brings Awake but
         // neither OnEnable nor, in the frames after, Start.
         o.AddComponent<Probe>(&j, "a").SetEnabled(false);
         o.SetActive(true);
     },
     2,
     {"a.Awake"}},
    {"ExecutionOrder",
     "execution order, then creation order",
     [](Journal& j) {
         // Made in an order unlike the run order: -1000 goes first, then the two at 0 as they were
         // created, then 90. Each kind of message reaches all four before the next kind begins.
         SceneObject::Create("x").AddComponent<Probe>(&j, "late", 90);
         SceneObject::Create("y").AddComponent<Probe>(&j, "first", -1000);
         SceneObject::Create("z").AddComponent<Probe>(&j, "plain1", 0);
         SceneObject::Create("w").AddComponent<Probe>(&j, "plain2", 0);
         j.clear();
     },
     1,
     {"first.Start", "plain1.Start", "plain2.Start", "late.Start", "first.Update", "plain1.Update",
      "plain2.Update", "late.Update", "first.LateUpdate", "plain1.LateUpdate", "plain2.LateUpdate",
      "late.LateUpdate"}},
    {"DeferredDestroy",
     "destroy: alive until the end of the frame, then OnDisable and OnDestroy",
     [](Journal& j) {
         auto& a = SceneObject::Create("a").AddComponent<Probe>(&j, "a");
         auto& b = SceneObject::Create("b").AddComponent<Probe>(&j, "b");
         // The request falls in a's Update, ahead of b's in the same frame. b still gets its
         // Update and LateUpdate, and its OnDisable and OnDestroy follow the frame's last
         // LateUpdate.
         a.onUpdate = [&a, &b] {
             Object::Destroy(b.sceneObject());
             // Cleared so that the second frame's Update does not reach for b, which is gone by
             // then.
             a.onUpdate = nullptr;
         };
         j.clear();
     },
     2,
     {"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "b.OnDisable",
      "b.OnDestroy", "a.Update", "a.LateUpdate"}},
    {"DestroyImmediate",
     "destroy immediate: gone before the next component's Update",
     [](Journal& j) {
         auto& a = SceneObject::Create("a").AddComponent<Probe>(&j, "a");
         auto& b = SceneObject::Create("b").AddComponent<Probe>(&j, "b");
         // Every Start comes before the first Update, so b has started when a destroys it. Its
         // OnDisable and OnDestroy arrive inside this call, and b hears no Update.
         a.onUpdate = [&a, &b] {
             Object::DestroyImmediate(b.sceneObject());
             a.onUpdate = nullptr;
         };
         j.clear();
     },
     1,
     {"a.Start", "b.Start", "a.Update", "b.OnDisable", "b.OnDestroy", "a.LateUpdate"}},
    {"AddedDuringUpdate",
     "added during Update: Awake at once, Start and Update from the next frame",
     [](Journal& j) {
         auto& a = SceneObject::Create("a").AddComponent<Probe>(&j, "a");
         // This frame's Starts are over when n is made. Its Awake and OnEnable therefore land
         // between a.Update and a.LateUpdate, while its Start waits for the second frame.
         a.onUpdate = [&a, &j] {
             SceneObject::Create("n").AddComponent<Probe>(&j, "n");
             a.onUpdate = nullptr;
         };
         j.clear();
     },
     2,
     {"a.Start", "a.Update", "n.Awake", "n.OnEnable", "a.LateUpdate", "n.Start", "a.Update", "n.Update",
      "a.LateUpdate", "n.LateUpdate"}},
};

// GoogleTest finds this overload by argument type when it prints a parameter; without it a failure
// would show the struct's raw bytes.
void PrintTo(const LifecycleCase& c, std::ostream* os) {
    *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, LifecycleTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LifecycleCase>& info) {
                             return std::string(info.param.id);
                         });

TEST_F(Lifecycle, ManyBehavioursRunByExecutionOrderThenCreationHoweverTheyJoin) {
    // The engine orders a scene's worth of joiners in one pass when each order's come in creation
    // order, and by a full sort otherwise: both must give the one run order.
    struct Case {
        const char* name;
        int count;
        std::function<int(int)> order;  // of the i-th made
        bool rejoinBackwards;           // all switched off, then on again newest first
    };
    // The first case gives i = 0, 1, 2 the orders 5, -1, 0, so the run is 1, 4, ..., 28, then 2,
    // 5, ..., 29, then 0, 3, ..., 27. The second has 20 different orders, 40 down to 21, so the
    // newest runs first. In the third the evens run before the odds, each in creation order,
    // although 11 rejoins first and 0 last.
    const Case cases[] = {
        {"three orders, interleaved", 30, [](int i) { return (i % 3 == 0) ? 5 : (i % 3 == 1 ? -1 : 0); },
         false},
        {"more orders than the one-pass way keeps", 20, [](int i) { return 40 - i; }, false},
        {"joined newest first", 12, [](int i) { return i % 2; }, true},
    };
    for (const Case& c : cases) {
        std::vector<SceneObject*> objects;
        std::vector<std::pair<int, int>> expected;  // (order, i)
        for (int i = 0; i < c.count; ++i) {
            auto& o = SceneObject::Create("o");
            o.AddComponent<Probe>(&journal, std::to_string(i), c.order(i));
            objects.push_back(&o);
            expected.emplace_back(c.order(i), i);
        }
        Frame();
        if (c.rejoinBackwards) {
            for (SceneObject* o : objects) {
                o->SetActive(false);
            }
            Frame();
            for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
                (*it)->SetActive(true);
            }
        }
        Frame();
        journal.clear();
        Frame();
        // The pairs were added in creation order, so a stable sort on the order alone keeps
        // creation order among equals.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        Journal updates;
        for (const auto& [order, i] : expected) {
            updates.push_back(std::to_string(i) + ".Update");
        }
        Journal seen;
        std::copy_if(journal.begin(), journal.end(), std::back_inserter(seen),
                     [](const std::string& m) { return m.ends_with(".Update"); });
        EXPECT_EQ(seen, updates) << c.name;
        for (SceneObject* o : objects) {
            // The next case numbers its probes from 0 again, so this case's must be gone first.
            // The clear below then drops the messages of their going.
            Object::DestroyImmediate(o);
        }
        journal.clear();
    }
}

// A component that is not a behaviour.
class Plain : public Component {};

TEST_F(Lifecycle, SwitchingOffReachesEveryBehaviourLeftAfterComponentsGo) {
    // Behaviours among plain components, more than 64 in all, some taken out from the middle: the
    // walks that switch an object off and on must still meet exactly the behaviours left.
    auto& o = SceneObject::Create("o");
    std::vector<Component*> made;
    // Every third component from index 1 is plain: 27 plain ones and 53 probes. The six taken out
    // below are four probes (0, 30, 62, 63) and two plain ones (64, 70), which leaves 49 probes.
    for (int i = 0; i < 80; ++i) {
        if (i % 3 == 1) {
            made.push_back(&o.AddComponent<Plain>());
        } else {
            made.push_back(&o.AddComponent<Probe>(&journal, std::to_string(i)));
        }
    }
    Frame();
    Journal left;
    for (int i = 0; i < 80; ++i) {
        const bool taken = i == 0 || i == 30 || i == 62 || i == 63 || i == 64 || i == 70;
        if (taken) {
            Object::DestroyImmediate(made[static_cast<std::size_t>(i)]);
        } else if (i % 3 != 1) {
            // Filled in creation order, so the comparison below checks the order of the OnDisable
            // calls and not just who gets one.
            left.push_back(std::to_string(i) + ".OnDisable");
        }
    }
    // Drops the OnDisable and OnDestroy of the probes just taken out, which would otherwise stand
    // ahead of the expected messages.
    journal.clear();
    o.SetActive(false);
    EXPECT_EQ(journal, left);
    journal.clear();
    o.SetActive(true);
    // No frame runs after the switch, and these probes have woken before, so one message each can
    // only be OnEnable.
    EXPECT_EQ(journal.size(), left.size()) << "each left behaviour enabled again";
}

TEST_F(Lifecycle, ActivationWakesOnceAndStartsOnce) {
    auto& o = SceneObject::Create("a");
    o.SetActive(false);
    o.AddComponent<Probe>(&journal, "a");
    Frame();
    o.SetActive(true);
    EXPECT_EQ(journal, (Journal{"a.Awake", "a.OnEnable"}));
    Frame();
    // Off and on between two frames: OnDisable and OnEnable come at once, and the next frame goes
    // straight to Update, as Start was already given.
    o.SetActive(false);
    o.SetActive(true);
    Frame();
    EXPECT_EQ(journal, (Journal{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "a.OnDisable",
                                "a.OnEnable", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, DeactivatingAParentDisablesTheWholeSubtree) {
    auto& parent = SceneObject::Create("p");
    auto& child = SceneObject::Create("c", &parent.transform());
    auto& grandchild = SceneObject::Create("g", &child.transform());
    parent.AddComponent<Probe>(&journal, "p");
    grandchild.AddComponent<Probe>(&journal, "g");
    Frame();
    journal.clear();

    parent.SetActive(false);
    EXPECT_FALSE(grandchild.activeInHierarchy());
    // activeSelf is the object's own switch and is untouched; only activeInHierarchy takes the
    // ancestors into account.
    EXPECT_TRUE(grandchild.activeSelf());
    EXPECT_EQ(journal, (Journal{"p.OnDisable", "g.OnDisable"}));
    Frame();
    EXPECT_EQ(journal.size(), 2u) << "nothing of an inactive subtree updates";

    // A child that is inactive itself stays inactive when the parent comes back.
    child.SetActive(false);
    parent.SetActive(true);
    EXPECT_FALSE(grandchild.activeInHierarchy());
    // With p.OnEnable as the last entry, no g.OnEnable came after it: the inactive child keeps the
    // grandchild off.
    EXPECT_EQ(journal.back(), "p.OnEnable");
}

TEST_F(Lifecycle, DestroyedObjectsReadDeadOnlyAfterTheFrame) {
    auto& o = SceneObject::Create("a");
    auto& probe = o.AddComponent<Probe>(&journal, "a");
    Ref<SceneObject> objectRef(o);
    Ref<Probe> probeRef(probe);
    Object::Destroy(o);
    EXPECT_TRUE(objectRef) << "still reachable until the end of the frame";
    EXPECT_TRUE(probeRef);
    EXPECT_TRUE(o.isDestroyRequested());
    Frame();
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(objectRef.Get(), nullptr);
    // A dead Ref answers in two ways: Get returns null, while dereferencing throws.
    EXPECT_THROW((void)*probeRef, std::logic_error);
}

TEST_F(Lifecycle, DestroyingAComponentLeavesItsObject) {
    auto& o = SceneObject::Create("a");
    auto& probe = o.AddComponent<Probe>(&journal, "a");
    Frame();
    journal.clear();
    Object::Destroy(probe);
    Frame();
    EXPECT_EQ(journal, (Journal{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
    EXPECT_EQ(o.GetComponent<Probe>(), nullptr);
    // The one component left is the transform.
    EXPECT_EQ(o.components().size(), 1u);
}

TEST_F(Lifecycle, TheTransformCannotBeDestroyedAlone) {
    auto& o = SceneObject::Create("a");
    Object::DestroyImmediate(o.transform());
    // The request is refused with a logged error, not an exception, and the object keeps the same
    // transform.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "destroy the scene object instead"));
    EXPECT_EQ(&o.transform(), o.GetComponent<Transform>());
}

TEST_F(Lifecycle, OnDestroyRunsChildrenFirstAndOnlyForAwakeComponents) {
    auto& parent = SceneObject::Create("p");
    parent.AddComponent<Probe>(&journal, "p");
    auto& child = SceneObject::Create("c", &parent.transform());
    child.AddComponent<Probe>(&journal, "c");
    auto& sleeper = SceneObject::Create("s", &parent.transform());
    // Switched off before its probe is added, so that probe never wakes and must hear neither
    // OnDisable nor OnDestroy.
    sleeper.SetActive(false);
    sleeper.AddComponent<Probe>(&journal, "s");
    journal.clear();
    Object::DestroyImmediate(parent);
    // Two walks in opposite directions: disabling goes from parent to child, destroying from child
    // to parent.
    EXPECT_EQ(journal, (Journal{"p.OnDisable", "c.OnDisable", "c.OnDestroy", "p.OnDestroy"}));
}

TEST_F(Lifecycle, FixedUpdateRunsOnlyForStartedComponents) {
    // Replaces the fixture's huge step, so that a 0.02 second frame is long enough for a physics
    // step.
    Time::SetFixedDeltaTime(0.02f);
    SceneObject::Create("a").AddComponent<Probe>(&journal, "a");
    journal.clear();
    Frame(0.02);
    // No FixedUpdate yet: the physics step comes before Start within a frame, so the probe is
    // first eligible in the next one.
    EXPECT_EQ(journal, (Journal{"a.Start", "a.Update", "a.LateUpdate"}));
    journal.clear();
    Frame(0.02);
    EXPECT_EQ(journal, (Journal{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, ExceptionsInMessagesAreReportedAndTheFrameGoesOn) {
    auto& a = SceneObject::Create("thrower").AddComponent<Probe>(&journal, "a");
    SceneObject::Create("b").AddComponent<Probe>(&journal, "b");
    a.onUpdate = [] { throw std::runtime_error("boom"); };
    Frame();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Update of 'thrower' threw: boom"));
    EXPECT_NE(std::find(journal.begin(), journal.end(), "b.Update"), journal.end());
}

TEST_F(Lifecycle, FindsComponentsInHierarchyOrder) {
    struct Marker : Behaviour {};
    auto& root = SceneObject::Create("root");
    auto& a = SceneObject::Create("a", &root.transform());
    auto& a1 = SceneObject::Create("a1", &a.transform());
    auto& b = SceneObject::Create("b", &root.transform());
    auto& ma1 = a1.AddComponent<Marker>();
    auto& mb = b.AddComponent<Marker>();
    // Also hides a1 and its marker, since a1 is below a. Searches without the `true` argument must
    // then pass over ma1.
    a.SetActive(false);

    EXPECT_EQ(root.GetComponentInChildren<Marker>(), &mb) << "inactive subtrees are skipped";
    EXPECT_EQ(root.GetComponentInChildren<Marker>(true), &ma1);
    EXPECT_EQ(root.GetComponentsInChildren<Marker>(true), (std::vector<Marker*>{&ma1, &mb}));
    // The search upwards begins with the object itself, so a1 finds its own marker.
    EXPECT_EQ(a1.GetComponentInParent<Marker>(true), &ma1);
    EXPECT_EQ(FindFirstObjectByType<Marker>(), &mb);
    b.SetActive(false);
    EXPECT_EQ(FindFirstObjectByType<Marker>(), nullptr);
    EXPECT_EQ(FindObjectsByType<Marker>(true).size(), 2u);
}

}  // namespace
}  // namespace canopy::testing
