/*
 * Drives routines, which are C++20 coroutines tied to a component, through the engine's frame loop
 * and checks when they resume, end and stop. The coroutines report through references to the
 * caller's data, mostly a vector of strings, so the entries and their order show which resumptions
 * took place. StartRoutine already runs a routine up to its first wait, and each Frame call then
 * gives waiting routines their chance to go on. Expected counts therefore include one entry from
 * the start call.
 */
#include <gtest/gtest.h>

#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "tests/platform/core/probe.h"
#include "tests/support/engine_fixture.h"

namespace canopy::testing {
namespace {

class Routines : public EngineFixture {
protected:
    Behaviour& owner = SceneObject::Create("owner").AddComponent<Probe>();
    // Coroutines keep a reference to this vector across their waits, so it has to outlive every
    // resumption.
    std::vector<std::string> steps;
};

// Writes one entry per resumption. With n = 2 the start call writes step0, the first frame step1
// and the second frame done; with n = 0 it never waits and writes done straight away.
Routine Counter(std::vector<std::string>& steps, int n) {
    for (int i = 0; i < n; ++i) {
        steps.push_back("step" + std::to_string(i));
        co_await NextFrame{};
    }
    steps.push_back("done");
}

TEST_F(Routines, FirstStepRunsInsideTheStartCall) {
    const RoutineHandle h = owner.StartRoutine(Counter(steps, 2));
    EXPECT_EQ(steps, (std::vector<std::string>{"step0"}));
    EXPECT_TRUE(engine().routines().IsRunning(h));
    Frame();
    EXPECT_EQ(steps.back(), "step1");
    Frame();
    EXPECT_EQ(steps.back(), "done");
    EXPECT_FALSE(engine().routines().IsRunning(h));
}

TEST_F(Routines, ARoutineThatNeverWaitsFinishesInTheStartCall) {
    const RoutineHandle h = owner.StartRoutine(Counter(steps, 0));
    EXPECT_EQ(steps, (std::vector<std::string>{"done"}));
    // The routine ended before StartRoutine returned, so nothing is left to name and the handle is
    // empty although the start succeeded.
    EXPECT_FALSE(h);
}

// The flag is written only after the wait, so the caller can count the frames up to that moment.
Routine WaitThenMark(bool& flag, bool real, float seconds) {
    if (real) {
        co_await RealSeconds{seconds};
    } else {
        co_await Seconds{seconds};
    }
    flag = true;
}

// Frames of 0.1 s until a 1 s wait ends, under a time scale.
int FramesToFinish(Behaviour& owner, bool real, float timeScale, EngineFixture& fixture) {
    // The scale stays in force after this function returns, so each call sets its own.
    Time::SetTimeScale(timeScale);
    bool done = false;
    owner.StartRoutine(WaitThenMark(done, real, 1.0f));
    int frames = 0;
    // The cap turns a wait that never ends into a wrong count of 100 instead of a hanging test.
    while (!done && frames < 100) {
        Engine::Current().Frame(0.1);
        ++frames;
    }
    (void)fixture;
    return frames;
}

TEST_F(Routines, GameTimeWaitsStretchUnderTheTimeScaleAndRealTimeWaitsDoNot) {
    struct Case {
        bool real;
        float scale;
        int frames;
    };
    // 0.1 s frames: 1 s of game time at scale 0.5 needs 20 frames; real time ignores the scale.
    for (const Case& c :
         {Case{false, 1.0f, 10}, Case{false, 0.5f, 20}, Case{true, 1.0f, 10}, Case{true, 0.5f, 10}}) {
        EXPECT_EQ(FramesToFinish(owner, c.real, c.scale, *this), c.frames)
            << "real=" << c.real << " scale=" << c.scale;
    }
}

TEST_F(Routines, StopWithTheirOwner) {
    struct Case {
        const char* name;
        std::function<void(Behaviour&)> end;
    };
    // Each entry ends the routine by another route; the last one goes through the engine and
    // ignores the component.
    const Case cases[] = {
        {"object deactivated", [](Behaviour& b) { b.sceneObject().SetActive(false); }},
        {"component destroyed", [](Behaviour& b) { Object::Destroy(b); }},
        {"object destroyed", [](Behaviour& b) { Object::Destroy(b.sceneObject()); }},
        {"every routine stopped", [](Behaviour&) { Engine::Current().routines().StopAll(); }},
    };
    for (const Case& c : cases) {
        // A new object for each case, since the earlier cases deactivate or destroy theirs.
        auto& b = SceneObject::Create(c.name).AddComponent<Probe>();
        steps.clear();
        // 100 steps are far more than the frames run here, so the routine cannot stop growing the
        // list by finishing.
        b.StartRoutine(Counter(steps, 100));
        Frame();
        c.end(b);
        Frame();
        // Counted one frame after the end, which leaves room for an end that takes effect during
        // that frame. The start gives one entry, the first frame a second, and that frame at most
        // a third, hence the limit of 3.
        const std::size_t after = steps.size();
        Frames(3);
        EXPECT_EQ(steps.size(), after) << c.name;
        EXPECT_LE(after, 3u) << c.name;
    }
}

TEST_F(Routines, StopByHandleLeavesOthersRunning) {
    std::vector<std::string> other;
    const RoutineHandle a = owner.StartRoutine(Counter(steps, 100));
    owner.StartRoutine(Counter(other, 100));
    owner.StopRoutine(a);
    Frames(2);
    // Only the entry from the start call; the other routine has that one plus one for each of the
    // two frames.
    EXPECT_EQ(steps.size(), 1u);
    EXPECT_EQ(other.size(), 3u);
}

// Unlike deactivating the object, disabling the component leaves its routines running: one entry
// at the start and two from the frames.
TEST_F(Routines, DisablingTheComponentAloneDoesNotStopThem) {
    owner.StartRoutine(Counter(steps, 100));
    owner.SetEnabled(false);
    Frames(2);
    EXPECT_EQ(steps.size(), 3u);
}

Routine Inner(std::vector<std::string>& steps) {
    steps.push_back("inner start");
    co_await NextFrame{};
    co_await NextFrame{};
    steps.push_back("inner end");
}

// Awaiting Inner runs its first step inside the same call, so both start entries are there before
// any frame.
Routine Outer(std::vector<std::string>& steps) {
    steps.push_back("outer start");
    co_await Inner(steps);
    steps.push_back("outer end");
}

TEST_F(Routines, AwaitingARoutineWaitsForItsEnd) {
    owner.StartRoutine(Outer(steps));
    EXPECT_EQ(steps, (std::vector<std::string>{"outer start", "inner start"}));
    // Inner needs two frames; the other two leave room for Outer to resume later than the frame in
    // which Inner ends.
    Frames(4);
    EXPECT_EQ(steps, (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end"}));
}

// Stopping from inside does not cut the body short: it runs on to its next wait and is not resumed
// from there.
Routine SelfStopping(Behaviour& owner, std::vector<std::string>& steps) {
    steps.push_back("before");
    co_await NextFrame{};
    owner.StopAllRoutines();
    steps.push_back("after stop");
    co_await NextFrame{};
    steps.push_back("never");
}

TEST_F(Routines, ARoutineMayStopItself) {
    owner.StartRoutine(SelfStopping(owner, steps));
    Frames(3);
    EXPECT_EQ(steps, (std::vector<std::string>{"before", "after stop"}));
}

Routine Throws() {
    // The wait moves the throw out of the start call and into a frame, where the engine has to
    // catch it.
    co_await NextFrame{};
    throw std::runtime_error("bad step");
}

TEST_F(Routines, AnExceptionEndsTheRoutineWithAnError) {
    owner.StartRoutine(Throws());
    Frames(2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "bad step"));
    EXPECT_EQ(engine().routines().count(), 0u);
}

TEST_F(Routines, CannotStartOnAnInactiveObject) {
    owner.sceneObject().SetActive(false);
    EXPECT_FALSE(owner.StartRoutine(Counter(steps, 3)));
    // The body never ran; otherwise step0 would have been written inside the start call.
    EXPECT_TRUE(steps.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "inactive"));
}

Routine WaitFor(std::function<bool()> f, bool& done) {
    co_await WaitUntil{std::move(f)};
    done = true;
}

TEST_F(Routines, WaitUntilChecksEveryFrame) {
    int counter = 0;
    bool done = false;
    // The predicate turns true on its third call, so it must be called once per frame. An extra
    // check in the start call would end the wait by the second frame.
    owner.StartRoutine(WaitFor([&] { return ++counter >= 3; }, done));
    Frames(2);
    EXPECT_FALSE(done);
    Frame();
    EXPECT_TRUE(done);
}

// Waits before it writes, so the start call adds nothing and each later frame adds one tag. The
// tag is taken by value because the coroutine needs its own copy after the caller's temporary is
// gone.
Routine Tagged(std::vector<std::string>& steps, std::string tag, int n) {
    for (int i = 0; i < n; ++i) {
        co_await NextFrame{};
        steps.push_back(tag);
    }
}

TEST_F(Routines, StaleHandlesAndOtherOwnersAreLeftAlone) {
    // A finished routine's handle must not name the routine that takes its place, and stopping
    // one owner's routines must leave every other owner's running, in start order.
    auto& other = SceneObject::Create("other").AddComponent<Probe>();
    const RoutineHandle finished = owner.StartRoutine(Tagged(steps, "old", 1));
    Frame();
    EXPECT_FALSE(engine().routines().IsRunning(finished));
    owner.StartRoutine(Tagged(steps, "a1", 100));
    other.StartRoutine(Tagged(steps, "b1", 100));
    owner.StartRoutine(Tagged(steps, "a2", 100));
    other.StartRoutine(Tagged(steps, "b2", 100));
    // The handle is stale by now. If it reached a routine started since, that tag would be missing
    // from the list below.
    owner.StopRoutine(finished);
    steps.clear();
    Frame();
    EXPECT_EQ(steps, (std::vector<std::string>{"a1", "b1", "a2", "b2"}));
    owner.StopAllRoutines();
    steps.clear();
    Frames(2);
    EXPECT_EQ(steps, (std::vector<std::string>{"b1", "b2", "b1", "b2"}));
    EXPECT_EQ(engine().routines().count(), 2u);
}

}  // namespace
}  // namespace canopy::testing
