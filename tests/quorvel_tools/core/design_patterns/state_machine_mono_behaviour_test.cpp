/*
 * Runs a small door state machine and its states through engine frames and checks which callbacks
 * fire, in what order, and which state is current afterwards. Journaled states append their label
 * and callback name to the shared g_journal, and the tests compare that list with the expected
 * lines. The fixture builds the scene object with three states and the machine, and tests clear
 * the journal again just before the act they measure, since enabling a state writes to it too. The
 * updater test at the end stands apart: it creates its own engine and records events in a local
 * list.
 */
#include "quorvel_tools/core/design_patterns/state_machine_mono_behaviour.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/scene_object.h"
#include "quorvel_tools/core/design_patterns/helpers/state_machine_updater.h"
#include "tests/support/engine_fixture.h"

namespace QuorvelTools::Core::DesignPatterns {
namespace {

// Namespace-scope state that outlives a single test, so the fixture constructor must clear it or
// lines would leak into the next test.
std::vector<std::string> g_journal;

class Door : public StateMachineMonoBehaviour<Door> {};

class Journaled : public State<Door> {
public:
    explicit Journaled(std::string label = "state") : label_(std::move(label)) {}
    // The base call runs first, so a line enters the journal only after the base part has
    // returned. EndState keeps the same order.
    void StartState() override {
        State::StartState();
        g_journal.push_back(label_ + ".Start");
    }
    void UpdateState() override { g_journal.push_back(label_ + ".Update"); }
    void FixedUpdateState() override { g_journal.push_back(label_ + ".FixedUpdate"); }
    void LateUpdateState() override { g_journal.push_back(label_ + ".LateUpdate"); }
    void EndState() override {
        State::EndState();
        g_journal.push_back(label_ + ".End");
    }

private:
    std::string label_;
};

class Open : public Journaled {
public:
    using Journaled::Journaled;
};
class Closed : public Journaled {
public:
    using Journaled::Journaled;
};
class Locked : public Closed {  // a subclass never stands in for Closed
public:
    using Closed::Closed;
};

class StateMachineTest : public canopy::testing::EngineFixture {
public:  // reached by the step table's functions
    // The order of the components matters. Locked is added before Closed, so a lookup for Closed
    // that accepted subclasses would find locked first and fail the tests. The machine comes last,
    // when the three states are already on the object.
    StateMachineTest() {
        g_journal.clear();
        canopy::SceneObject& o = canopy::SceneObject::Create("door");
        open = &o.AddComponent<Open>("open");
        locked = &o.AddComponent<Locked>("locked");
        closed = &o.AddComponent<Closed>("closed");
        door = &o.AddComponent<Door>();
    }

    Door* door = nullptr;
    Open* open = nullptr;
    Locked* locked = nullptr;
    Closed* closed = nullptr;
};

TEST_F(StateMachineTest, CollectsItsStatesAndStartsWithNone) {
    ASSERT_EQ(door->States().size(), 3u);
    EXPECT_EQ(door->States()[0].Get(), open);
    EXPECT_EQ(door->States()[2].Get(), closed);
    EXPECT_EQ(closed->Context(), door);
    EXPECT_EQ(door->State(), nullptr);
    // With no current state a whole frame must pass without a callback, although three states are
    // attached.
    Frame(0.02);
    EXPECT_TRUE(g_journal.empty());
}

TEST_F(StateMachineTest, ForwardsTheEngineCallsToTheCurrentStateOnly) {
    Frame(0.0);  // the machine starts; its first physics step comes with the next frame
    open->EnableState();
    EXPECT_TRUE(open->Activate());
    // Drops the "open.Start" line that EnableState wrote, leaving only the next frame's calls.
    g_journal.clear();
    Frame(0.02);  // one physics step, one frame
    EXPECT_EQ(g_journal, (std::vector<std::string>{"open.FixedUpdate", "open.Update", "open.LateUpdate"}));
}

// The steps share one fixture and each starts from the state the previous one left, so they can't
// be reordered or removed alone. For example, "by exact class" expects "open.End" first only
// because open is still current from the steps before it.
TEST_F(StateMachineTest, SwitchesEndTheOldStateThenStartTheNew) {
    struct Step {
        const char* what;
        // A plain function pointer takes only lambdas without captures, hence the fixture is
        // passed in as an argument.
        void (*act)(StateMachineTest&);
        std::vector<std::string> journal;
        const char* current;  // label of the current state, or nullptr
    };
    const Step steps[] = {
        {"to open", [](StateMachineTest& t) { t.open->EnableState(); }, {"open.Start"}, "open"},
        {"to the current state", [](StateMachineTest& t) { t.door->SwitchToState(t.open); }, {}, "open"},
        {"by exact class",
         [](StateMachineTest& t) { t.door->SwitchToState<Closed>(); },
         {"open.End", "closed.Start"},
         "closed"},
        {"by a class no state has",
         [](StateMachineTest& t) { t.door->SwitchToState<Journaled>(); },
         {},
         "closed"},
        {"disable from a state that is not current",
         [](StateMachineTest& t) { t.open->DisableState(); },
         {"closed.End"},
         nullptr},
        {"none to none",
         [](StateMachineTest& t) { t.door->SwitchToState(static_cast<State<Door>*>(nullptr)); },
         {},
         nullptr},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Cleared for each step, so an empty expected journal means that this very step ran no
        // start or end callback.
        g_journal.clear();
        step.act(*this);
        EXPECT_EQ(g_journal, step.journal);
        State<Door>* expected = nullptr;
        if (step.current) {
            // Open* and Closed* have no common pointer type, so one arm is cast to the base and
            // the other then converts to it.
            expected = std::string(step.current) == "open" ? static_cast<State<Door>*>(open) : closed;
        }
        EXPECT_EQ(door->State(), expected);
    }
    // The table ends with no current state, and Activate reports false there, whereas it returned
    // true for the current state above.
    EXPECT_FALSE(open->Activate());
    EXPECT_FALSE(closed->Activate());
}

TEST_F(StateMachineTest, GetStateMatchesTheExactClassAndTheFirstAdded) {
    EXPECT_EQ(door->GetState<Closed>(), closed);
    EXPECT_EQ(door->GetState<Locked>(), locked);
    // A second state of the same exact class, registered after closed. It is found only once
    // closed has been removed, which shows that registration order decides between equals.
    Closed& second = door->sceneObject().AddComponent<Closed>("second");
    door->AddState(&second);
    EXPECT_EQ(door->GetState<Closed>(), closed);
    door->RemoveState(closed);
    EXPECT_EQ(door->GetState<Closed>(), &second);
}

TEST_F(StateMachineTest, RemovingOrDestroyingTheCurrentState) {
    open->EnableState();
    door->RemoveState(open);
    EXPECT_EQ(door->State(), open) << "removal does not end it";
    canopy::Object::DestroyImmediate(open);
    // Forgets whatever enabling, removing and destroying wrote, so the check covers the next frame
    // alone.
    g_journal.clear();
    Frame(0.02);
    EXPECT_TRUE(g_journal.empty()) << "a destroyed state is never called";
}

TEST(StateMachineUpdaterTest, RaisesOneEventPerEngineCall) {
    // Declared before the engine and so destroyed after it: the directory outlasts the engine that
    // was given its path.
    canopy::testing::TempDir dir;
    canopy::EngineOptions options;
    options.persistentDataPath = dir.path();
    canopy::Engine engine(options);
    auto& updater = canopy::SceneObject::Create("updater").AddComponent<Helpers::StateMachineUpdater>();
    std::vector<std::string> calls;
    updater.OnUpdate.Add([&] { calls.push_back("update"); });
    updater.OnFixedUpdate.Add([&] { calls.push_back("fixed"); });
    updater.OnLateUpdate.Add([&] { calls.push_back("late"); });
    engine.Frame(0.0);  // started
    // Discards events raised during the starting frame, so that exactly one of each kind is
    // expected from the next.
    calls.clear();
    engine.Frame(0.02);
    EXPECT_EQ(calls, (std::vector<std::string>{"fixed", "update", "late"}));
}

}  // namespace
}  // namespace QuorvelTools::Core::DesignPatterns
