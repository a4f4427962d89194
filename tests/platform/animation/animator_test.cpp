/*
 * Builds a small runner's controller in code and checks how an Animator keeps parameters, takes
 * transitions and fires timed events. Parameters set by a test are acted on when a frame runs,
 * which may change the state. Events met on the way call operations by name on the components of
 * the animator's object, where EventReceiver records them. Wrong names and types are checked
 * through the captured log.
 */
#include "platform/animation/animator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/component_operations.h"
#include "platform/core/scene_object.h"
#include "tests/support/engine_fixture.h"

namespace canopy::testing {
namespace {

// Exposes two operations for animation events and records the calls.
class EventReceiver : public Behaviour {
public:
    // Names in the order of the calls, so a test can check both the count and the order; clear it
    // before checking a new stretch.
    std::vector<std::string> calls;
    void StandUp() { calls.push_back("StandUp"); }
    void Footstep() { calls.push_back("Footstep"); }
};
// Events find these methods by string at run time, so a name that differs from the controller's
// event gives a warning, not a build error.
CANOPY_REGISTER_OPERATION(EventReceiver, "StandUp", &EventReceiver::StandUp);
CANOPY_REGISTER_OPERATION(EventReceiver, "Footstep", &EventReceiver::Footstep);

// A runner's controller: bool states, a trigger, a fall that ends with a stand-up event.
std::unique_ptr<AnimatorController> RunnerController() {
    auto c = std::make_unique<AnimatorController>();
    using T = AnimatorParameterType;
    // The fourth field is the default of an int and the fifth that of a bool, so Lives starts at 3
    // and IsIdle at true.
    c->parameters = {{"IsIdle", T::Bool, 0, 0, true},
                     {"IsRunning", T::Bool},
                     {"IsFall", T::Bool},
                     {"Jump", T::Trigger},
                     {"Speed", T::Float},
                     {"Lives", T::Int, 0, 3}};
    // The second field is the length in seconds, but an event's time is a fraction of it: the
    // footstep at 0.5 of a 0.5 s run comes at 0.25 s, and StandUp at 1.0 comes when the 2 s fall
    // ends.
    c->states = {
        {"Idle", 1.0f, 1.0f, true, {}},
        {"Run", 0.5f, 1.0f, true, {{0.5f, "Footstep"}}},
        {"Fall", 2.0f, 1.0f, false, {{1.0f, "StandUp"}}},
        {"Jump", 0.4f, 1.0f, false, {}},
    };
    using M = AnimatorCondition::Mode;
    // The bool after the conditions makes a transition wait for the exit time, again a fraction of
    // the state. Jump thus lasts its full 0.4 s before Run, while Idle goes to Run as soon as its
    // condition holds. All conditions of a transition must hold together.
    c->transitions = {
        {"", "Fall", {{"IsFall", M::If}}, false, 1.0f},
        {"Idle", "Run", {{"IsRunning", M::If}}, false, 1.0f},
        {"Run", "Jump", {{"Jump", M::If}}, false, 1.0f},
        {"Jump", "Run", {}, true, 1.0f},
        {"Fall", "Run", {{"IsFall", M::IfNot}}, true, 1.0f},
        {"Run", "Idle", {{"Speed", M::Less, 0.1f}, {"IsRunning", M::IfNot}}, false, 1.0f},
    };
    return c;
}

class AnimatorTest : public EngineFixture {
protected:
    void SetUp() override {
        controller = RunnerController();
        SceneObject& o = SceneObject::Create("Character");
        receiver = &o.AddComponent<EventReceiver>();
        animator = &o.AddComponent<Animator>();
        // Puts the animator in Idle at once, so tests can read the state before any frame.
        animator->SetRuntimeAnimatorController(Ref<AnimatorController>(controller.get()));
    }
    // Owns the controller the animator refers to. A test may edit its states after SetUp, and the
    // animator sees the change.
    std::unique_ptr<AnimatorController> controller;
    Animator* animator = nullptr;
    EventReceiver* receiver = nullptr;
};

TEST_F(AnimatorTest, ParametersByNameAndIdWithDefaults) {
    EXPECT_TRUE(animator->GetBool("IsIdle"));
    EXPECT_EQ(animator->GetInteger("Lives"), 3);
    const int id = Animator::StringToHash("IsRunning");
    // A string put together at run time gives the same id as the literal, so the id depends on the
    // characters and not on the address.
    EXPECT_EQ(id, Animator::StringToHash(std::string("Is") + "Running"));
    EXPECT_NE(id, Animator::StringToHash("IsIdle"));
    animator->SetBool(id, true);
    EXPECT_TRUE(animator->GetBool("IsRunning"));
    animator->SetFloat("Speed", 2.5f);
    EXPECT_EQ(animator->GetFloat(Animator::StringToHash("Speed")), 2.5f);
    animator->SetTrigger("Jump");
    EXPECT_TRUE(animator->IsTriggerSet("Jump"));
    animator->ResetTrigger("Jump");
    EXPECT_FALSE(animator->IsTriggerSet("Jump"));
}

TEST_F(AnimatorTest, UnknownOrMistypedParametersWarnAndChangeNothing) {
    animator->SetBool("NoSuchThing", true);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "does not exist"));
    // The parameter exists but is a bool, so the write is refused and its default of true stays.
    animator->SetFloat("IsIdle", 1.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "which is a Bool"));
    EXPECT_TRUE(animator->GetBool("IsIdle"));
    animator->Play("Swim");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "state 'Swim' could not be found"));
    EXPECT_EQ(animator->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, TransitionsFollowParametersAndConsumeTriggers) {
    EXPECT_EQ(animator->currentStateName(), "Idle");
    animator->SetBool("IsRunning", true);
    Frame();
    EXPECT_EQ(animator->currentStateName(), "Run");

    animator->SetTrigger("Jump");
    Frame();
    EXPECT_EQ(animator->currentStateName(), "Jump");
    // Were the trigger still set, the runner would jump again as soon as it came back to Run.
    EXPECT_FALSE(animator->IsTriggerSet("Jump")) << "taking the transition consumed the trigger";
    Frames(30);  // the jump (0.4 s) runs out and returns to the run by exit time
    EXPECT_EQ(animator->currentStateName(), "Run");

    animator->SetBool("IsRunning", false);  // Speed is still 0: both conditions hold
    Frame();
    EXPECT_EQ(animator->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, EventsCallNamedOperationsOncePerPass) {
    animator->Play("Run");
    // A 0.5 s loop with a footstep at its middle: 1.1 s passes it at 0.25 s and 0.75 s.
    animator->Advance(1.1f);
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"Footstep", "Footstep"}));

    // The fall plays once; its stand-up event fires at its end, and only once however long it lies.
    receiver->calls.clear();
    // Needed for the end of the test: with Speed at 0 and IsRunning false, Run would go on to Idle
    // after the fall.
    animator->SetBool("IsRunning", true);
    animator->SetBool("IsFall", true);
    Frame();
    ASSERT_EQ(animator->currentStateName(), "Fall");
    // Allows the return to Run, but the transition also waits for the exit time, so the fall still
    // plays to its end.
    animator->SetBool("IsFall", false);
    Frames(60, 1.0 / 60.0);  // 1 s: halfway
    EXPECT_TRUE(receiver->calls.empty());
    // 60 + 63 frames are 2.05 s against a fall of 2 s, which leaves the run far short of its
    // footstep at 0.25 s.
    Frames(63, 1.0 / 60.0);  // just past its end; the run has not reached a footstep yet
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"StandUp"}));
    EXPECT_EQ(animator->currentStateName(), "Run");
}

TEST_F(AnimatorTest, AnEventWithoutReceiverWarns) {
    // An event at time 0 fires within Play itself, so the warning is there without a frame.
    controller->states[0].events = {{0.0f, "Nobody"}};
    animator->Play("Idle");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "event 'Nobody' has no receiver"));
}

TEST_F(AnimatorTest, OperationsReachEveryOfferingComponentOnce) {
    SceneObject& o = SceneObject::Create("Holder");
    auto& a = o.AddComponent<EventReceiver>();
    auto& b = o.AddComponent<EventReceiver>();
    // Returns how many components ran the operation: both receivers here, and 0 for a name that
    // none offers.
    EXPECT_EQ(ComponentOperations::Invoke(o, "StandUp"), 2);
    EXPECT_EQ(a.calls.size(), 1u);
    EXPECT_EQ(b.calls.size(), 1u);
    EXPECT_EQ(ComponentOperations::Invoke(o, "Unknown"), 0);
    EXPECT_TRUE(ComponentOperations::Offers(a, "Footstep"));
    EXPECT_FALSE(ComponentOperations::Offers(o.transform(), "Footstep"));
}

}  // namespace
}  // namespace canopy::testing
