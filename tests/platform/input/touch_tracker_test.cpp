/*
 * Drives a TouchTracker by hand and compares the touch list it builds for each frame. A table case
 * is a run of steps on one tracker: a step makes its reports, BuildTouches closes the frame, and
 * the list must match in order, id, phase, position and movement. Since contacts carry over, a
 * step's expected delta depends on the steps before it. A separate test covers when finger ids
 * become free again.
 */
#include "platform/input/touch_tracker.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace canopy {
namespace {

struct Expected {
    int fingerId;
    TouchPhase phase;
    Vector2 position;
    Vector2 delta;
};

// Reports made between two frames, then the touch list expected in that frame.
struct Step {
    // May be null, for a frame in which nothing is reported; held fingers then show as Stationary
    // and finished ones drop out.
    std::function<void(TouchTracker&)> report;
    std::vector<Expected> touches;
};

struct TrackerCase {
    const char* name;
    std::vector<Step> steps;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TrackerCase; it makes messages show the case name instead of raw bytes.
void PrintTo(const TrackerCase& c, std::ostream* os) {
    *os << c.name;
}

class TouchTrackerTable : public ::testing::TestWithParam<TrackerCase> {};

TEST_P(TouchTrackerTable, ReportsPhasesAndMovementsAsAPhone) {
    TouchTracker tracker;
    std::vector<Touch> touches;
    int frame = 0;
    for (const Step& step : GetParam().steps) {
        // Calling an empty std::function would throw, so steps given as nullptr are skipped here.
        if (step.report) {
            step.report(tracker);
        }
        tracker.BuildTouches(touches);
        // Fatal on purpose: the loop below indexes both lists with the same i.
        ASSERT_EQ(touches.size(), step.touches.size()) << "frame " << frame;
        for (std::size_t i = 0; i < touches.size(); ++i) {
            const Expected& e = step.touches[i];
            EXPECT_EQ(touches[i].fingerId, e.fingerId) << "frame " << frame << " touch " << i;
            EXPECT_EQ(touches[i].phase, e.phase) << "frame " << frame << " touch " << i;
            EXPECT_EQ(touches[i].position, e.position) << "frame " << frame << " touch " << i;
            EXPECT_EQ(touches[i].deltaPosition, e.delta) << "frame " << frame << " touch " << i;
        }
        ++frame;
    }
}

using P = TouchPhase;

const TrackerCase kTrackerCases[] = {
    {"press, hold still, move, lift",
     {{[](TouchTracker& t) {
           t.Down(0, {10, 20});
       },
       {{0, P::Began, {10, 20}, {0, 0}}}},
      {nullptr, {{0, P::Stationary, {10, 20}, {0, 0}}}},
      {[](TouchTracker& t) {
           // The delta is taken from the last frame's position: {15, 30} - {10, 20} = {5, 10}.
           t.Move(0, {15, 30});
       },
       {{0, P::Moved, {15, 30}, {5, 10}}}},
      // Moving back to the same place within one frame is no movement.
      {[](TouchTracker& t) {
           t.Move(0, {99, 99});
           t.Move(0, {15, 30});
       },
       {{0, P::Stationary, {15, 30}, {0, 0}}}},
      {[](TouchTracker& t) {
           // Up brings a position of its own, so the Ended touch still moves by {1, 1} from {15,
           // 30}.
           t.Up(0, {16, 31});
       },
       {{0, P::Ended, {16, 31}, {1, 1}}}},
      {nullptr, {}}}},
    {"down and up between two frames: Began, then Ended in the next frame",
     {{[](TouchTracker& t) {
           t.Down(0, {1, 1});
           t.Move(0, {2, 2});
           // The lift waits a frame so that Began is seen first, but its position counts at once:
           // Began is already at {3, 3} and Ended has no movement.
           t.Up(0, {3, 3});
       },
       {{0, P::Began, {3, 3}, {0, 0}}}},
      {nullptr, {{0, P::Ended, {3, 3}, {0, 0}}}},
      {nullptr, {}}}},
    {"cancel ends at the last reported position",
     {{[](TouchTracker& t) {
           t.Down(2, {5, 5});
       },
       {{2, P::Began, {5, 5}, {0, 0}}}},
      {[](TouchTracker& t) {
           t.Move(2, {8, 8});
           // Cancel drops the move made in the same frame: the touch stays at {5, 5}, the position
           // of the last built list.
           t.Cancel(2);
       },
       {{2, P::Canceled, {5, 5}, {0, 0}}}},
      {nullptr, {}}}},
    {"touches listed in the order their fingers went down; reports for unknown fingers ignored",
     {{[](TouchTracker& t) {
           t.Down(3, {0, 0});
           t.Down(1, {1, 1});
           t.Move(7, {4, 4});
           t.Up(8, {4, 4});
       },
       {{3, P::Began, {0, 0}, {0, 0}}, {1, P::Began, {1, 1}, {0, 0}}}},
      {[](TouchTracker& t) {
           // Finger 3 keeps its place in the list for its Ended frame and is gone in the next, so
           // CancelAll finds finger 1 alone.
           t.Up(3, {0, 0});
           t.Move(1, {1, 2});
       },
       {{3, P::Ended, {0, 0}, {0, 0}}, {1, P::Moved, {1, 2}, {0, 1}}}},
      {[](TouchTracker& t) { t.CancelAll(); }, {{1, P::Canceled, {1, 2}, {0, 0}}}},
      {nullptr, {}}}},
    {"a second down for a finger already down is a move",
     {{[](TouchTracker& t) {
           t.Down(0, {0, 0});
       },
       {{0, P::Began, {0, 0}, {0, 0}}}},
      {[](TouchTracker& t) {
           t.Down(0, {0, 4});
       },
       {{0, P::Moved, {0, 4}, {0, 4}}}}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, TouchTrackerTable, ::testing::ValuesIn(kTrackerCases));

TEST(TouchTracker, FreeFingerIdIsTheLowestUnused) {
    TouchTracker tracker;
    std::vector<Touch> touches;
    EXPECT_EQ(tracker.FreeFingerId(), 0);
    // Each Down takes its id before the next is asked for, so the three fingers get 0, 1 and 2.
    tracker.Down(tracker.FreeFingerId(), {});
    tracker.Down(tracker.FreeFingerId(), {});
    tracker.Down(tracker.FreeFingerId(), {});
    // Lists the Began touches first. Without this frame the lift of finger 1 would need two more
    // frames, and its id would not be free after the next one.
    tracker.BuildTouches(touches);
    tracker.Up(1, {});
    // Finger 1 is lifted but its Ended entry is still to come: its id is not free yet.
    EXPECT_EQ(tracker.FreeFingerId(), 3);
    EXPECT_FALSE(tracker.IsDown(1));
    tracker.BuildTouches(touches);
    EXPECT_EQ(tracker.FreeFingerId(), 1);
    EXPECT_EQ(tracker.contactCount(), 2);
}

}  // namespace
}  // namespace canopy
