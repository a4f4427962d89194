/*
 * Plays scripted finger input into the touch manager one frame at a time and checks which events
 * come out, in which order, and what the finger records hold. A typical test adjusts the shared
 * settings, calls Boot, queues touches on the script, advances with Frame or Frames and reads the
 * journal with Take, which also empties it. Settings that shape the manager are therefore changed
 * before Boot, and a Take whose result is dropped only clears earlier events. One-shot listeners
 * fire once and must be armed again before a later case can see them. Pixel values rest on the
 * fixture's 1080 x 1920 screen unless a test sets another size.
 */
#include "quorvel_tools/touch_input/touch_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/ui/event_system.h"
#include "quorvel_tools/touch_input/pinch_detector.h"
#include "tests/quorvel_tools/touch_input/touch_test_fixture.h"

namespace QuorvelTools::TouchInput::testing {
namespace {

using canopy::Rect;
using canopy::Vector2;
using State = TouchManager::TouchState;
using MoveType = TouchManager::TouchMoveType;

// Hold durations and the tap threshold are expressed in this step, so those checks hold only while
// one frame advances game time by exactly this much.
constexpr float kDt = 1.0f / 60.0f;

class TouchManagerTest : public TouchFixture {};

// The script makes five frames: one for the press, three for the move in steps of 200 pixels, and
// one for the release. The 600 pixels upward are long enough for a swipe, yet the release still
// reports upNoDrag, because the drag restriction is off here.
TEST_F(TouchManagerTest, EventOrderForOneFingerWithTheInitialSettings) {
    Boot();
    script.Press(0, {540, 400});
    script.MoveTo(0, {540, 1000}, 3);
    script.Release(0);
    Frame();
    EXPECT_EQ(Take(), (Journal{"down0", "nextDown0"}));
    Frames(3);
    EXPECT_EQ(Take(), (Journal{"held0", "held0", "held0"}));
    Frame();
    EXPECT_EQ(Take(), (Journal{"upNoDrag0", "tap0", "up0", "nextTap0", "swipe:UP", "nextSwipe"}));

    // The one-shot lists were emptied when they fired.
    script.Press(0, {540, 400});
    script.Release(0);
    Frames(2);
    EXPECT_EQ(Take(), (Journal{"down0", "upNoDrag0", "tap0", "up0"}));
}

TEST_F(TouchManagerTest, EventOrderWithMoveTypesAndDragRestriction) {
    // With the restriction on, 600 pixels upward pass the vertical drag limit of 192, so the
    // release changes from upNoDrag to upAfterDrag. The tap still fires, since it depends on the
    // hold time and not on the distance.
    settings->useDragRestriction = true;
    TouchManager& m = Boot();
    // Each move frame covers 200 pixels, or 12000 a second, far above the vertical limit. Only the
    // first one yields a move event, which comes right after that frame's held event.
    m.ActivateMoveTypes();
    script.Press(0, {540, 400});
    script.MoveTo(0, {540, 1000}, 3);
    script.Release(0);
    Frames(5);
    EXPECT_EQ(Take(), (Journal{"down0", "nextDown0", "held0", "move:Up", "held0", "held0", "upAfterDrag0",
                               "tap0", "up0", "nextTap0", "swipe:UP", "nextSwipe"}));
}

TEST_F(TouchManagerTest, FingerRecordFollowsTheFingerFromPressToRelease) {
    TouchManager& m = Boot();
    // Stores copies, so each entry keeps the record as it was at that event, even after the
    // manager updates or drops its own.
    std::vector<FingerTouch> seen;
    auto keep = [&](const FingerTouch& f) { seen.push_back(f); };
    m.OnTouchDown.Add(keep);
    m.OnTouchHeld.Add(keep);
    m.OnTouchUp.Add(keep);

    script.Press(0, {100, 100});
    script.MoveTo(0, {100, 160});
    script.Hold();
    script.ReleaseAt(0, {500, 500});  // lifted somewhere else: the record keeps the held position
    // Runs the press, move and hold frames but stops short of the release, so the record can still
    // be looked up.
    Frames(3);
    ASSERT_NE(m.CurrentFinger(0), nullptr);
    EXPECT_EQ(m.CurrentFinger(0)->current, Vector2(100, 160));
    Frame();
    // One down, two held and one up event make four snapshots, indexed in that order below.
    ASSERT_EQ(seen.size(), 4u);

    EXPECT_EQ(seen[0].start, Vector2(100, 100));
    EXPECT_EQ(seen[0].previous, Vector2(100, 100));
    EXPECT_EQ(seen[0].delta(), Vector2(0, 0));
    EXPECT_EQ(seen[0].diff(), Vector2(0, 0));
    EXPECT_EQ(seen[0].holdDuration, 0.0f);

    EXPECT_EQ(seen[1].previous, Vector2(100, 100));
    EXPECT_EQ(seen[1].delta(), Vector2(0, 60));
    EXPECT_FLOAT_EQ(seen[1].holdDuration, kDt);

    EXPECT_EQ(seen[2].previous, Vector2(100, 160));
    EXPECT_EQ(seen[2].delta(), Vector2(0, 0));
    EXPECT_EQ(seen[2].diff(), Vector2(0, 60));
    EXPECT_FLOAT_EQ(seen[2].holdDuration, 2 * kDt);

    EXPECT_EQ(seen[3].current, Vector2(100, 160));
    EXPECT_FLOAT_EQ(seen[3].holdDuration, 2 * kDt);  // not increased in the release frame
    EXPECT_EQ(m.CurrentFinger(0), nullptr);
    // The last raw position is tracked apart from the record: it takes the release point (500,
    // 500), while the record stays at (100, 160).
    EXPECT_EQ(m.PreviousPos(0), Vector2(500, 500));
    EXPECT_FLOAT_EQ(m.CurrentSwipe().length, 60.0f);  // measured to the held position
}

TEST_F(TouchManagerTest, TapOnlyForShortHoldsButNextTapOnEveryRelease) {
    struct Case {
        int heldFrames;
        bool tap;
    };
    Boot();
    // Three held frames last 0.05 s and still count as a tap; thirty last 0.5 s and do not. The
    // one-shot nextTap is expected in all three cases, because it ignores the hold time.
    for (const Case c : {Case{0, true}, Case{3, true}, Case{30, false}}) {
        // Boot has already armed the first pass. Arming while a listener is still waiting would
        // put nextTap0 in the journal twice.
        if (manager->OnNextTap.empty()) {
            ArmNext();
        }
        script.Press(0, {540, 960});
        script.Hold(c.heldFrames);
        script.Release(0);
        // The two extra frames are the press and the release around the held ones.
        Frames(c.heldFrames + 2);
        Journal expected{"upNoDrag0"};
        if (c.tap) {
            expected.push_back("tap0");
        }
        expected.insert(expected.end(), {"up0", "nextTap0"});
        Journal got = Take();
        // Guards the erase below: with fewer entries than expected, the end iterator would be
        // moved back past the beginning.
        ASSERT_GE(got.size(), expected.size()) << c.heldFrames << " held frames";
        // Keeps only the tail of the journal. The leading down and held entries differ from case
        // to case and are not what is tested here.
        got.erase(got.begin(), got.end() - static_cast<std::ptrdiff_t>(expected.size()));
        EXPECT_EQ(got, expected) << c.heldFrames << " held frames";
    }
}

TEST_F(TouchManagerTest, HoldOfExactlyTheTapThresholdIsStillATap) {
    // The release frame adds no hold time, so two held frames give exactly this value and three
    // give one step more. Together the cases pin the comparison as inclusive.
    settings->TapTreshold = 2 * kDt;  // the hold time of two frames, to the bit
    Boot();
    for (const auto& [heldFrames, tap] : {std::pair{2, true}, std::pair{3, false}}) {
        script.Press(0, {540, 960});
        script.Hold(heldFrames);
        script.Release(0);
        Frames(heldFrames + 2);
        const Journal got = Take();
        EXPECT_EQ(std::count(got.begin(), got.end(), "tap0"), tap ? 1 : 0) << heldFrames << " held frames";
    }
}

TEST_F(TouchManagerTest, OneShotListenerAddedDuringTheCallWaitsForTheNextPress) {
    TouchManager& m = Boot();
    int calls = 0;
    // The lambda registers itself again, so it needs a named std::function to refer to; an auto
    // variable could not be used inside its own initializer.
    std::function<void(const FingerTouch&)> again = [&](const FingerTouch&) {
        ++calls;
        m.OnNextDown.Add(again);
    };
    m.OnNextDown.Add(again);
    for (int press = 1; press <= 3; ++press) {
        script.Press(0, {540, 960});
        script.Release(0);
        Frames(2);
        // One call per press shows two things: the listener added during the call does not run in
        // that same call, and it is not lost when the fired list is emptied.
        EXPECT_EQ(calls, press);
    }
    // The fixture's own one-shot listener, not re-added, fired at the first press only.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "nextDown0"), 1);
}

struct ZoneCase {
    const char* name;
    // Given in fractions of the screen as x, y, width and height, whereas the press below is in
    // pixels with y growing upward.
    Rect zone;
    bool inverse;
    bool useRectZone;
    Vector2 press;
    bool accepted;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of ZoneCase.
void PrintTo(const ZoneCase& c, std::ostream* os) {
    *os << c.name;
}

class TouchZone : public TouchFixture, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(TouchZone, FiltersPresses) {
    const ZoneCase& c = GetParam();
    settings->touchRectArea = c.zone;
    settings->touchZoneInverse = c.inverse;
    settings->useRectZone = c.useRectZone;
    TouchManager& m = Boot();
    script.Press(0, c.press);
    script.Hold();
    Frames(2);
    EXPECT_EQ(m.CurrentFinger(0) != nullptr, c.accepted);
    // A refused press creates no record, so the following hold frame is silent as well and the
    // whole journal stays empty.
    EXPECT_EQ(Take(), (c.accepted ? Journal{"down0", "nextDown0", "held0"} : Journal{}));
    // A release without a record fires nothing.
    script.Release(0);
    Frame();
    EXPECT_EQ(Take().empty(), !c.accepted);
}

// The lower and left edges belong to a zone and the upper edge does not. For the lower half, 0.5 x
// 1920 puts the upper edge at 960, so a press at y 960 is refused there, accepted by the inverse
// zone, and accepted by the quarter that begins at 960.
const ZoneCase kZoneCases[] = {
    {"whole screen, bottom-left corner", {0, 0, 1, 1}, false, true, {0, 0}, true},
    {"whole screen, top-right pixel", {0, 0, 1, 1}, false, true, {1079.5f, 1919.5f}, true},
    {"lower half, inside", {0, 0, 1, 0.5f}, false, true, {540, 100}, true},
    {"lower half, upper edge excluded", {0, 0, 1, 0.5f}, false, true, {540, 960}, false},
    {"lower half, above", {0, 0, 1, 0.5f}, false, true, {540, 1500}, false},
    {"inverse lower half, upper half counts", {0, 0, 1, 0.5f}, true, true, {540, 1500}, true},
    {"inverse lower half, the edge counts", {0, 0, 1, 0.5f}, true, true, {540, 960}, true},
    {"inverse lower half, lower half refused", {0, 0, 1, 0.5f}, true, true, {540, 100}, false},
    {"upper-right quarter, lower-left edge included",
     {0.5f, 0.5f, 0.5f, 0.5f},
     false,
     true,
     {540, 960},
     true},
    {"upper-right quarter, left of it", {0.5f, 0.5f, 0.5f, 0.5f}, false, true, {539, 960}, false},
    {"zone off, anywhere", {0, 0, 0.1f, 0.1f}, false, false, {900, 1800}, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, TouchZone, ::testing::ValuesIn(kZoneCases));

TEST_F(TouchManagerTest, InputRectIsTheZoneInPixelsOfTheScreenWhenMade) {
    canopy::Screen::SetSize(1000, 2000);
    settings->touchRectArea = {0.1f, 0.25f, 0.5f, 0.5f};
    TouchManager& m = Boot();
    // On 1000 x 2000 the fractions give x 0.1 x 1000 = 100, y 0.25 x 2000 = 500, width 500 and
    // height 1000. Resizing the screen leaves this result alone; only setting the zone again
    // computes it from the new size.
    EXPECT_EQ(m.InputRect(), Rect(100, 500, 500, 1000));
    canopy::Screen::SetSize(2000, 4000);
    EXPECT_EQ(m.InputRect(), Rect(100, 500, 500, 1000));
    m.SetRectZone({0, 0, 1, 1});
    EXPECT_EQ(m.InputRect(), Rect(0, 0, 2000, 4000));
}

TEST_F(TouchManagerTest, RefusedPressStopsTheRestOfTheFrame) {
    settings->touchRectArea = {0, 0, 1, 0.5f};
    settings->MaxSimultaneousTouch = 2;
    TouchManager& m = Boot();
    // The order of the list matters: finger 0 is refused first, which ends the frame before finger
    // 1 is looked at, although y 100 is well below the zone's edge at 960.
    script.AddFrame({{0, {540, 1500}}, {1, {540, 100}}});  // finger 0 outside, finger 1 inside
    Frames(2);
    EXPECT_EQ(m.CurrentFinger(1), nullptr);
    EXPECT_EQ(m.PreviousPos(1), Vector2(0, 0));  // never reached
    EXPECT_TRUE(Take().empty());
    script.Release(0);
    Frame();
    // Finger 0's release is handled (without a record), so finger 1 is reached: held without a
    // record, it fires nothing, but its last position is kept.
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(m.PreviousPos(1), Vector2(540, 100));
}

// The finger really travels 1400 pixels, but the frame outside the zone is refused and never
// reaches the record. The record therefore ends where it began, and no swipe follows the release.
TEST_F(TouchManagerTest, ReleaseOutsideTheZoneIsStillHandled) {
    settings->touchRectArea = {0, 0, 1, 0.5f};
    TouchManager& m = Boot();
    script.Press(0, {540, 100});
    script.MoveTo(0, {540, 1500});
    script.Release(0);
    Frame();
    Take();
    Frame();
    EXPECT_TRUE(Take().empty());  // holding outside the zone is refused
    EXPECT_EQ(m.CurrentFinger(0)->current, Vector2(540, 100));
    Frame();
    EXPECT_EQ(Take(), (Journal{"upNoDrag0", "tap0", "up0", "nextTap0"}));
    EXPECT_EQ(m.CurrentTouchState(), State::NONE);
}

struct DragCase {
    Vector2 move;
    bool restriction;
    // The one release event expected; the other of the pair must be absent.
    const char* event;
};

TEST_F(TouchManagerTest, DragRestrictionSplitsTheUpEventOnATallPhoneScreen) {
    // 1080 x 1920 with a threshold of 0.1: 108 pixels across, 192 up or down.
    const DragCase cases[] = {
        {{100, 0}, true, "upNoDrag0"},
        {{109, 0}, true, "upAfterDrag0"},
        {{-109, 0}, true, "upAfterDrag0"},
        {{0, 150}, true, "upNoDrag0"},
        {{0, 200}, true, "upAfterDrag0"},
        {{0, -200}, true, "upAfterDrag0"},
        {{0, 191}, true, "upNoDrag0"},
        {{0, 200}, false, "upNoDrag0"},
        // Exactly at the limits is not a drag.
        {{108, 0}, true, "upNoDrag0"},
        {{0, 192}, true, "upNoDrag0"},
    };
    TouchManager& m = Boot();
    for (const DragCase& c : cases) {
        // Changed after Boot and between touches, so the manager has to pick up the flag without
        // being rebuilt. The move {0, 200} appears with both values to show that the flag alone
        // decides.
        m.settings().useDragRestriction = c.restriction;
        const Vector2 start{540, 960};
        script.Press(0, start);
        script.MoveTo(0, start + c.move);
        script.Release(0);
        Frames(3);
        const Journal got = Take();
        const int noDrag = static_cast<int>(std::count(got.begin(), got.end(), "upNoDrag0"));
        const int afterDrag = static_cast<int>(std::count(got.begin(), got.end(), "upAfterDrag0"));
        // The two release events exclude each other: every touch must give exactly one of them.
        EXPECT_EQ(noDrag + afterDrag, 1);
        EXPECT_NE(std::find(got.begin(), got.end(), c.event), got.end())
            << "move (" << c.move.x << ", " << c.move.y << ") restriction " << c.restriction;
    }
}

struct MoveTypeCase {
    Vector2 perFrame;  // at 60 frames a second
    MoveType expected;
};

// At 60 frames a second, 10 pixels a frame are 600 a second and pass the 540 limit, while 8 are
// 480 and do not. Vertically, 20 are 1200 and pass 960, while 15 are 900 and do not.
TEST_F(TouchManagerTest, MoveTypesAfterActivationUseSpeedThresholds) {
    // Sensitivity 0.5 on 1080 x 1920: 540 pixels a second across, 960 up or down.
    const MoveTypeCase cases[] = {
        {{10, 0}, MoveType::Right},  {{-10, 0}, MoveType::Left}, {{8, 0}, MoveType::None},
        {{0, 20}, MoveType::Up},     {{0, -20}, MoveType::Down}, {{0, 15}, MoveType::None},
        {{10, 20}, MoveType::Right},  // across wins when both pass
    };
    TouchManager& m = Boot();
    m.ActivateMoveTypes();
    EXPECT_TRUE(settings->useMoveType);  // written into the shared asset
    EXPECT_EQ(m.MoveTypeTresholds(), Vector2(540, 960));
    for (const MoveTypeCase& c : cases) {
        script.Press(0, {540, 960});
        script.MoveTo(0, Vector2(540, 960) + c.perFrame);
        script.Release(0);
        Frames(3);
        const Journal got = Take();
        const std::string expected = fmt::format("move:{}", Name(c.expected));
        // Counting every move entry, not just the expected one, also catches a wrong direction and
        // a move event in the None cases.
        const auto moves = std::count_if(got.begin(), got.end(),
                                         [](const std::string& e) { return e.starts_with("move:"); });
        EXPECT_EQ(moves, c.expected == MoveType::None ? 0 : 1) << c.perFrame.x << ", " << c.perFrame.y;
        if (c.expected != MoveType::None) {
            EXPECT_NE(std::find(got.begin(), got.end(), expected), got.end());
            EXPECT_EQ(m.LastMoveType(), c.expected);
        }
    }
}

TEST_F(TouchManagerTest, OneMoveTypePerTouch) {
    TouchManager& m = Boot();
    m.ActivateMoveTypes();
    std::vector<MoveType> lastSeenByListeners;  // LastMoveType is set after the listeners ran
    // Reads the stored value from inside the event, so it sees the type of the touch before: None
    // during the first move and Right during the second.
    m.OnMove.Add([&](MoveType) { lastSeenByListeners.push_back(m.LastMoveType()); });
    script.Press(0, {540, 960});
    // 20 pixels in one frame are 1200 a second, above the horizontal limit of 540. The way back is
    // just as quick but stays silent, because this touch has already reported its move.
    script.MoveTo(0, {560, 960});
    script.MoveTo(0, {540, 960});  // quick again, the other way
    script.Release(0);
    script.Press(0, {540, 960});
    script.MoveTo(0, {540, 1000});
    // Covers both touches: press, two moves and release, then press and one move.
    Frames(6);
    Journal moves;
    for (const std::string& e : Take()) {
        if (e.starts_with("move:")) {
            moves.push_back(e);
        }
    }
    EXPECT_EQ(moves, (Journal{"move:Right", "move:Up"}));
    EXPECT_EQ(lastSeenByListeners, (std::vector<MoveType>{MoveType::None, MoveType::Right}));
    EXPECT_EQ(m.LastMoveType(), MoveType::Up);
}

TEST_F(TouchManagerTest, MoveTypesWithoutThresholdsCountAnyMovementAndStopWhenDeactivated) {
    settings->useMoveType = true;
    TouchManager& m = Boot();
    // Setting the flag directly, without ActivateMoveTypes, leaves the thresholds at zero. A
    // single pixel then counts as a move, while the held frame without movement still reports
    // nothing.
    EXPECT_EQ(m.MoveTypeTresholds(), Vector2(0, 0));
    script.Press(0, {540, 960});
    script.Hold();
    script.MoveTo(0, {540, 959});
    Frames(3);
    EXPECT_EQ(Take(), (Journal{"down0", "nextDown0", "held0", "held0", "move:Down"}));
    script.Release(0);
    // Called before the queued release is played, so the next touch runs entirely without move
    // types and its 60 pixels to the right go unreported.
    m.DeactivateMoveTypes();
    EXPECT_FALSE(settings->useMoveType);
    script.Press(0, {540, 960});
    script.MoveTo(0, {600, 960});
    Frames(3);
    for (const std::string& e : Take()) {
        EXPECT_FALSE(e.starts_with("move:")) << e;
    }
}

TEST_F(TouchManagerTest, NoMoveTypeWhileGameTimeStands) {
    TouchManager& m = Boot();
    m.ActivateMoveTypes();
    // With the scale at zero no game time passes, so a jump of 460 pixels gives no move type and
    // the hold duration stays at 0. The down and held events do not depend on time and still
    // arrive.
    canopy::Time::SetTimeScale(0.0f);
    script.Press(0, {540, 960});
    script.MoveTo(0, {1000, 960});
    Frames(2);
    EXPECT_EQ(Take(), (Journal{"down0", "nextDown0", "held0"}));
    EXPECT_EQ(m.CurrentFinger(0)->holdDuration, 0.0f);
}

TEST_F(TouchManagerTest, DoubleStateWithoutOverrideStopsSingleFingerEvents) {
    settings->MaxSimultaneousTouch = 2;
    settings->overrideDoubleTouchMode = false;
    TouchManager& m = Boot();
    script.Press(0, {300, 960});
    // The second press is a frame of its own, so the first frame sees one finger only and passes
    // through the SINGLE state before DOUBLE.
    script.Press(1, {700, 960});
    script.Hold();
    script.Release(1);
    Frame();
    EXPECT_EQ(Take(), (Journal{"down0", "nextDown0"}));
    EXPECT_EQ(m.CurrentTouchState(), State::SINGLE);

    Frames(2);  // second finger down, then both held
    EXPECT_EQ(m.CurrentTouchState(), State::DOUBLE);
    Frame();  // finger 1 ends: still two touches in the list
    EXPECT_EQ(m.CurrentTouchState(), State::DOUBLE);
    Frame();  // one touch left: back to NONE, nothing processed
    EXPECT_EQ(m.CurrentTouchState(), State::NONE);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(m.CurrentFinger(1), nullptr);

    // The four scripted frames are used up by now. Finger 0 is still down, and its record has
    // survived the DOUBLE state, so it goes on with held0 and not with a new down0.
    Frame();  // detection resumes
    EXPECT_EQ(m.CurrentTouchState(), State::SINGLE);
    EXPECT_EQ(Take(), (Journal{"held0"}));
}

TEST_F(TouchManagerTest, DoubleStateWithOverrideKeepsEveryFingerGoing) {
    settings->MaxSimultaneousTouch = 2;
    TouchManager& m = Boot();
    script.Press(0, {300, 960});
    script.Press(1, {700, 960});
    script.Release(0);
    Frame();
    Take();
    Frame();
    // No nextDown for finger 1: the one-shot list was used up by finger 0 in the frame before.
    EXPECT_EQ(Take(), (Journal{"held0", "down1"}));
    EXPECT_EQ(m.CurrentTouchState(), State::DOUBLE);
    Frame();
    // Any release puts the state back to NONE, even with a finger still down.
    EXPECT_EQ(Take(), (Journal{"upNoDrag0", "tap0", "up0", "nextTap0", "held1"}));
    EXPECT_EQ(m.CurrentTouchState(), State::NONE);
    Frame();
    EXPECT_EQ(m.CurrentTouchState(), State::SINGLE);
}

TEST_F(TouchManagerTest, PinchAndTurnWhileTwoFingersAreDown) {
    settings->MaxSimultaneousTouch = 2;
    settings->overrideDoubleTouchMode = false;
    settings->useTwoFingerTouch = true;
    TouchManager& m = Boot();
    // Both fingers land in the same frame, so the state goes to DOUBLE without any single-finger
    // down event. This frame gives the distance of 200 pixels that the next one is compared with.
    script.AddFrame({{0, {440, 960}}, {1, {640, 960}}});
    script.AddFrame({{0, {430, 960}}, {1, {650, 960}}});  // 20 pixels further apart
    // Turned 5 degrees counter-clockwise about the middle, at the same distance.
    const float a = 5.0f * canopy::Mathf::Deg2Rad;
    // An arm of 110 pixels on either side of the middle keeps the fingers 220 apart, as in the
    // frame before. That way the turn is measured without adding a second pinch.
    const Vector2 arm = Vector2(std::cos(a), std::sin(a)) * 110.0f;
    script.AddFrame({{0, Vector2(540, 960) - arm}, {1, Vector2(540, 960) + arm}});
    // With neither distance nor angle changing, this frame must add nothing, which the two size
    // checks below confirm.
    script.Hold();
    Frames(4);
    ASSERT_EQ(pinches.size(), 1u);
    EXPECT_NEAR(pinches[0], 20.0f, 1e-3f);
    ASSERT_EQ(turns.size(), 1u);
    // The turn is reported as the angle in degrees times the detector's ratio, positive for
    // counter-clockwise.
    EXPECT_NEAR(turns[0], 5.0f * PinchDetector::pinchTurnRatio, 1e-3f);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(m.CurrentTouchState(), State::DOUBLE);
}

struct TwoFingerCase {
    bool overrideDoubleTouchMode;
    bool useTwoFingerTouch;
    bool pinch;
    Journal events;  // of the frame in which the fingers spread
};

void PrintTo(const TwoFingerCase& c, std::ostream* os) {
    *os << "override " << c.overrideDoubleTouchMode << ", two-finger " << c.useTwoFingerTouch;
}

class TwoFingers : public TouchFixture, public ::testing::WithParamInterface<TwoFingerCase> {};

// The pinch is measured only on the double-touch branch, which the override bypasses.
TEST_P(TwoFingers, PinchRunsOnlyWithTwoFingerTouchAndWithoutTheOverride) {
    const TwoFingerCase& c = GetParam();
    settings->MaxSimultaneousTouch = 2;
    settings->overrideDoubleTouchMode = c.overrideDoubleTouchMode;
    settings->useTwoFingerTouch = c.useTwoFingerTouch;
    Boot();
    script.AddFrame({{0, {440, 960}}, {1, {640, 960}}});
    script.AddFrame({{0, {420, 960}}, {1, {660, 960}}});
    Frame();
    // Drops whatever the landing of the two fingers produced, which differs with the override, so
    // that only the spreading frame is compared.
    Take();
    Frame();
    EXPECT_EQ(Take(), c.events);
    EXPECT_EQ(pinches.size(), c.pinch ? 1u : 0u);
}

// The last case turns both options on: each finger then gets its own held event, and the spread
// from 200 to 240 pixels is not reported as a pinch.
INSTANTIATE_TEST_SUITE_P(Cases, TwoFingers,
                         ::testing::Values(TwoFingerCase{false, true, true, {}},
                                           TwoFingerCase{false, false, false, {}},
                                           TwoFingerCase{true, true, false, {"held0", "held1"}}));

struct SwipeCase {
    const char* name;
    Vector2 to;
    // The move is spread over this many frames, and they count towards the time limit along with
    // the held ones.
    int moveFrames;
    int heldFrames;     // after the move, before the release
    const char* swipe;  // nullptr: none
};

// The cases sit around two limits: a length of 500 pixels, which itself counts, and a time of one
// second. Moving for 10 frames and holding for 40 takes about 0.83 s and passes; 10 and 60 take
// about 1.17 s and fail.
TEST_F(TouchManagerTest, SwipesNeedLengthAndSpeed) {
    const SwipeCase cases[] = {
        {"600 up, quick", {400, 1000}, 10, 0, "swipe:UP"},
        {"600 right, within the second", {1000, 400}, 10, 40, "swipe:RIGHT"},
        {"400 down, too short", {400, 0}, 10, 0, nullptr},
        {"exactly 500", {400, 900}, 5, 0, "swipe:UP"},
        {"600 left, held past the second", {0, 400}, 10, 60, nullptr},
    };
    TouchManager& m = Boot();
    for (const SwipeCase& c : cases) {
        // A case without a swipe leaves its listener waiting, so a later swipe may write nextSwipe
        // more than once. The check below therefore asks only whether it is present.
        ArmNext();
        Take();
        script.Press(0, {400, 400});
        script.MoveTo(0, c.to, c.moveFrames);
        script.Hold(c.heldFrames);
        script.Release(0);
        Frames(c.moveFrames + c.heldFrames + 2);
        const Journal got = Take();
        const bool swiped = std::find(got.begin(), got.end(), "nextSwipe") != got.end();
        EXPECT_EQ(swiped, c.swipe != nullptr) << c.name;
        if (c.swipe) {
            EXPECT_NE(std::find(got.begin(), got.end(), c.swipe), got.end()) << c.name;
        }
    }
    EXPECT_TRUE(m.CurrentSwipe().cancelled);  // the last case ran out of time
    EXPECT_TRUE(m.CurrentSwipe().ended);
}

TEST_F(TouchManagerTest, CanceledTouchFiresNothingAndKeepsItsRecordUntilTheNextPress) {
    TouchManager& m = Boot();
    script.Press(0, {100, 100});
    script.Cancel(0);
    Frame();
    Take();
    Frame();
    EXPECT_TRUE(Take().empty());
    // The state lags by one frame: the canceled touch is still in the list now, and NONE follows
    // once it is gone.
    EXPECT_EQ(m.CurrentTouchState(), State::SINGLE);
    ASSERT_NE(m.CurrentFinger(0), nullptr);
    EXPECT_EQ(m.CurrentFinger(0)->start, Vector2(100, 100));
    Frame();
    EXPECT_EQ(m.CurrentTouchState(), State::NONE);
    ASSERT_NE(m.CurrentFinger(0), nullptr);
    script.Press(0, {200, 200});
    // The leftover record does not block the new press, which replaces it with its own start
    // position. Only down0 is expected, as the one-shot listener was used up by the first press.
    Frame();
    EXPECT_EQ(Take(), (Journal{"down0"}));
    EXPECT_EQ(m.CurrentFinger(0)->start, Vector2(200, 200));
}

TEST_F(TouchManagerTest, TouchWithoutASlotIsIgnoredWhole) {
    settings->MaxSimultaneousTouch = 2;
    settings->touchRectArea = {0, 0, 1, 0.5f};
    TouchManager& m = Boot();
    // Finger 5 comes first and is outside the zone: had it been tested, it would stop the frame.
    script.AddFrame({{5, {540, 1500}}, {0, {540, 100}}});
    script.AddFrame({{5, {540, 1600}}, {0, {540, 120}}});
    // Leaving finger 0 out of the frame counts as lifting it, which gives the release events
    // expected below.
    script.AddFrame({{5, {540, 1600}}});
    Frames(3);
    EXPECT_EQ(Take(), (Journal{"down0", "nextDown0", "held0", "upNoDrag0", "tap0", "up0", "nextTap0"}));
    EXPECT_EQ(m.CurrentFinger(5), nullptr);
    EXPECT_EQ(m.SlotCount(), 2);

    script.AddFrame({{-1, {10, 10}}});  // a negative id (a mouse source) has no slot either
    Frames(2);
    EXPECT_TRUE(Take().empty());
}

TEST_F(TouchManagerTest, RecordsSayWhetherTheUiHasTheFinger) {
    settings->MaxSimultaneousTouch = 2;
    TouchManager& m = Boot();
    bool uiHasFinger1 = true;
    // The provider is global and captures a local variable by reference, so it has to be cleared
    // before this test returns.
    canopy::EventSystem::SetPointerOverProvider([&](int id) { return id == 1 && uiHasFinger1; });
    script.AddFrame({{0, {10, 10}}, {1, {20, 20}}});
    script.Hold();
    Frame();
    EXPECT_FALSE(m.CurrentFinger(0)->isOverUI);
    EXPECT_TRUE(m.CurrentFinger(1)->isOverUI);
    uiHasFinger1 = false;
    Frame();
    EXPECT_FALSE(m.CurrentFinger(1)->isOverUI);  // refreshed while held
    canopy::EventSystem::SetPointerOverProvider({});
}

TEST_F(TouchManagerTest, PointerOverUiAsksForTheMouseThenFingerZero) {
    struct Case {
        int over;  // the pointer the UI has, or 99 for none
        bool expected;
    };
    for (const Case c :
         {Case{canopy::EventSystem::kMousePointerId, true}, Case{0, true}, Case{1, false}, Case{99, false}}) {
        // Captures the case by value, because the provider stays installed after the loop variable
        // is gone.
        canopy::EventSystem::SetPointerOverProvider([c](int id) { return id == c.over; });
        EXPECT_EQ(TouchManager::IsPointerOverUiElement(), c.expected) << c.over;
    }
    // The answer belongs to the engine that installed it.
    RestartEngine();
    EXPECT_FALSE(TouchManager::IsPointerOverUiElement());
}

// The thresholds are the screen size times one minus the sensitivity: 0.75 gives 1080 x 0.25 = 270
// and 1920 x 0.25 = 480. Values outside 0 to 1 are clamped, so 2 acts like 1 and gives zero, and
// -1 acts like 0 and gives the full screen size.
TEST_F(TouchManagerTest, SensitivityIsClamped) {
    TouchManager& m = Boot();
    m.SetSensitivity(2.0f);
    EXPECT_EQ(m.MoveTypeTresholds(), Vector2(0, 0));
    m.SetSensitivity(-1.0f);
    EXPECT_EQ(m.MoveTypeTresholds(), Vector2(1080, 1920));
    m.SetSensitivity(0.75f);
    EXPECT_EQ(m.MoveTypeTresholds(), Vector2(270, 480));
}

}  // namespace
}  // namespace QuorvelTools::TouchInput::testing
