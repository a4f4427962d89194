#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/object_pool.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"
#include "tests/platform/core/probe.h"
#include "tests/support/engine_fixture.h"

namespace canopy::testing {
namespace {

class RoutineFrames : public EngineFixture {
protected:
    Behaviour& owner = SceneObject::Create("owner").AddComponent<Probe>();
    std::vector<std::string> steps;
};

Routine Steps(std::vector<std::string>& steps, int n) {
    for (int i = 0; i < n; ++i) {
        steps.push_back("step" + std::to_string(i));
        co_await NextFrame{};
    }
    steps.push_back("done");
}

Routine Made(RoutineFrame& frame, std::vector<std::string>& steps, int n) {
    RoutineFrame::Scope scope(frame);
    return Steps(steps, n);
}

// A routine made ready storage for is built there while it is free: started again and again, it
// takes no block of the pool; one made while the storage is taken, or without a scope, goes to the
// pool; a larger one grows the storage once; and each routine runs as any other.
TEST_F(RoutineFrames, ARoutineIsBuiltInItsStorageWhenFreeAndInThePoolOtherwise) {
    steps.reserve(64);
    RoutineFrame frame(512);
    ASSERT_GE(frame.Capacity(), 512u);
    const RoutineHandle first = owner.StartRoutine(Made(frame, steps, 1));
    EXPECT_TRUE(frame.Busy());
    // Taken: the next goes to the pool (not counted under the sanitizers, which bypass the pool).
    const RoutineHandle second = owner.StartRoutine(Made(frame, steps, 1));
    Frame();
    EXPECT_FALSE(engine().routines().IsRunning(first));
    EXPECT_FALSE(engine().routines().IsRunning(second));
    EXPECT_FALSE(frame.Busy()) << "a routine's end frees its storage";

    const std::uint64_t before = detail::PoolAllocationCount();
    for (int i = 0; i < 3; ++i) {
        const RoutineHandle h = owner.StartRoutine(Made(frame, steps, 1));
        EXPECT_TRUE(frame.Busy());
        engine().routines().Stop(h);
        EXPECT_FALSE(frame.Busy()) << "a stopped routine frees its storage at once";
    }
    EXPECT_EQ(detail::PoolAllocationCount(), before);

    // The scope reaches only the next routine made, and ends with itself.
    {
        RoutineFrame::Scope scope(frame);
        Routine a = Steps(steps, 0);
        EXPECT_TRUE(frame.Busy());
        Routine b = Steps(steps, 0);  // from the pool
        (void)owner.StartRoutine(std::move(b));
        (void)owner.StartRoutine(std::move(a));
    }
    EXPECT_FALSE(frame.Busy());
    Routine outside = Steps(steps, 0);
    EXPECT_FALSE(frame.Busy());
    (void)owner.StartRoutine(std::move(outside));

    RoutineFrame small(8);
    const RoutineHandle grown = owner.StartRoutine(Made(small, steps, 1));
    EXPECT_TRUE(small.Busy());
    EXPECT_GT(small.Capacity(), 8u);
    Frame();
    EXPECT_FALSE(engine().routines().IsRunning(grown));
    EXPECT_FALSE(small.Busy());
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "done"), 6);
}

}  // namespace
}  // namespace canopy::testing
