/*
 * Plays scripted finger movements through the input system and checks the touches that game code
 * sees. Calls on the script queue frames; each engine frame takes one from the queue and turns it
 * into touches with phases before Update runs. A probe component copies the touch list in every
 * Update, so the tests can compare whole sequences. A finger's phase follows from comparing it
 * with the frame before: new, moved, still, lifted or cancelled.
 */
#include "platform/input/scripted_touch_source.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "tests/support/engine_fixture.h"

namespace canopy::testing {
namespace {

// Positions and deltas are compared exactly, which works here because the scripts use whole
// numbers that a float holds without rounding.
struct Seen {
    int fingerId;
    TouchPhase phase;
    Vector2 position;
    Vector2 delta;
    friend bool operator==(const Seen&, const Seen&) = default;
};

// GoogleTest finds this overload by argument type and uses it to print readable values when a
// comparison fails.
void PrintTo(const Seen& s, std::ostream* os) {
    *os << "{finger " << s.fingerId << ", phase " << static_cast<int>(s.phase) << ", (" << s.position.x
        << ", " << s.position.y << "), delta (" << s.delta.x << ", " << s.delta.y << ")}";
}

// Records the touch list as Update sees it.
class TouchProbe final : public Behaviour {
public:
    std::vector<std::vector<Seen>> frames;
    void Update() override {
        // Added even when there are no touches, so the index in frames stays in step with the
        // number of updates.
        std::vector<Seen>& seen = frames.emplace_back();
        for (const Touch& t : Input::touches()) {
            seen.push_back({t.fingerId, t.phase, t.position, t.deltaPosition});
        }
    }
};

class ScriptedTouches : public EngineFixture {
protected:
    // The source is installed before the probe is created, following the order in which the
    // members are declared.
    ScriptedTouches()
        : script(Input::UseTouchSource<ScriptedTouchSource>()),
          probe(SceneObject::Create("probe").AddComponent<TouchProbe>()) {}
    ScriptedTouchSource& script;
    TouchProbe& probe;
};

using P = TouchPhase;

TEST_F(ScriptedTouches, PlaysPressMoveHoldReleaseFrameByFrameBeforeUpdate) {
    script.Press(0, {100, 100});
    // 200 px spread over two frames, so each shows a delta of 100.
    script.MoveTo(0, {100, 300}, 2);
    script.Hold(1);
    script.Release(0);
    // One frame for the press, two for the move, one for the hold and one for the release. The
    // sixth frame run below shows the list empty again.
    EXPECT_EQ(script.pendingFrames(), 5);
    Frames(6);
    const std::vector<std::vector<Seen>> expected = {
        {{0, P::Began, {100, 100}, {0, 0}}},   {{0, P::Moved, {100, 200}, {0, 100}}},
        {{0, P::Moved, {100, 300}, {0, 100}}}, {{0, P::Stationary, {100, 300}, {0, 0}}},
        {{0, P::Ended, {100, 300}, {0, 0}}},   {},
    };
    EXPECT_EQ(probe.frames, expected);
}

TEST_F(ScriptedTouches, FingersStayDownWhenTheScriptRunsOut) {
    script.Press(0, {5, 5});
    Frames(3);
    ASSERT_EQ(probe.frames.size(), 3u);
    // Nothing is queued after the press, so the finger stays where it was, with no movement.
    EXPECT_EQ(probe.frames[2], (std::vector<Seen>{{0, P::Stationary, {5, 5}, {0, 0}}}));
    EXPECT_TRUE(script.IsQueuedDown(0));
}

TEST_F(ScriptedTouches, FullFramesTwoFingersAndCancel) {
    script.AddFrame({{0, {10, 10}}, {1, {50, 50}}});
    // A full frame names each finger that is down; leaving finger 0 out ends it at its last
    // position.
    script.AddFrame({{1, {60, 50}}});  // finger 0 lifted, finger 1 moves
    script.Cancel(1);
    // Queued as a frame of its own after the cancel, so the finger begins anew with no delta from
    // its old position.
    script.Press(1, {70, 70});  // the same id pressed again after its cancel
    Frames(4);
    const std::vector<std::vector<Seen>> expected = {
        {{0, P::Began, {10, 10}, {0, 0}}, {1, P::Began, {50, 50}, {0, 0}}},
        {{0, P::Ended, {10, 10}, {0, 0}}, {1, P::Moved, {60, 50}, {10, 0}}},
        {{1, P::Canceled, {60, 50}, {0, 0}}},
        {{1, P::Began, {70, 70}, {0, 0}}},
    };
    EXPECT_EQ(probe.frames, expected);
}

TEST_F(ScriptedTouches, BadScriptsAreReportedAndDropped) {
    // Only the repeated entry is dropped: the frame stays queued with the finger at its first
    // position, (1, 1).
    script.AddFrame({{0, {1, 1}}, {0, {2, 2}}});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "listed twice"));
    // Finger 4 was never pressed, so there is nothing to move and no frame is queued, which leaves
    // the count at 1.
    script.MoveTo(4, {0, 0});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "MoveTo of finger 4"));
    EXPECT_EQ(script.pendingFrames(), 1);
    Frame();
    EXPECT_EQ(probe.frames[0], (std::vector<Seen>{{0, P::Began, {1, 1}, {0, 0}}}));

    // Finger 0 is still down, so the last press of this loop is one too many and is refused.
    for (int id = 1; id <= ScriptedTouchSource::kMaxFingers; ++id) {
        script.Press(id, {0, 0});
    }
    EXPECT_TRUE(log.Contains(LogLevel::Error, "at most 10 fingers"));
    Frames(ScriptedTouchSource::kMaxFingers);
    EXPECT_EQ(Input::touchCount(), ScriptedTouchSource::kMaxFingers);
}

TEST_F(ScriptedTouches, GetTouchOutsideTheListThrows) {
    script.Press(0, {1, 1});
    Frame();
    EXPECT_NO_THROW((void)Input::GetTouch(0));
    EXPECT_THROW((void)Input::GetTouch(1), std::out_of_range);
    EXPECT_THROW((void)Input::GetTouch(-1), std::out_of_range);
}

TEST_F(ScriptedTouches, ReplacingTheSourceCancelsItsFingers) {
    script.Press(0, {1, 1});
    Frame();
    Input::UseTouchSource<ScriptedTouchSource>();
    Frames(2);
    ASSERT_EQ(probe.frames.size(), 3u);
    // The finger is not dropped silently: game code sees it once as cancelled at its last
    // position, and the list is empty from the next frame on.
    EXPECT_EQ(probe.frames[1], (std::vector<Seen>{{0, P::Canceled, {1, 1}, {0, 0}}}));
    EXPECT_TRUE(probe.frames[2].empty());
}

// Uses no fixture, so no engine is set up here; the list reads as empty and an index into it still
// throws.
TEST(InputWithoutEngine, HasNoTouches) {
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::touches().empty());
    EXPECT_THROW((void)Input::GetTouch(0), std::out_of_range);
}

}  // namespace
}  // namespace canopy::testing
