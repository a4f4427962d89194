/*
 * Checks that a class derived from BaseTouchInput gets its touch callbacks while it is enabled and
 * none while it is disabled. Listener writes the name of each callback into a journal, and Swipe
 * scripts one gesture that sets off all five. A listener has to be enabled after a handler exists,
 * so Boot comes first in the normal case.
 */
#include "quorvel_tools/touch_input/base_touch_input.h"

#include <gtest/gtest.h>

#include "tests/quorvel_tools/touch_input/touch_test_fixture.h"

namespace QuorvelTools::TouchInput::testing {
namespace {

class Listener final : public BaseTouchInput {
public:
    Journal calls;

protected:
    void OnDown(const FingerTouch&) override { calls.push_back("OnDown"); }
    void OnHeld(const FingerTouch&) override { calls.push_back("OnHeld"); }
    void OnUp(const FingerTouch&) override { calls.push_back("OnUp"); }
    void OnTap(const FingerTouch&) override { calls.push_back("OnTap"); }
    void OnSwipe(const SwipeInfo&) override { calls.push_back("OnSwipe"); }
};

class BaseTouchInputTest : public TouchFixture {
protected:
    // Three frames carry the press, the move of 600 pixels upwards and the release. The gesture is
    // short enough to count as a tap too, in spite of the distance, and the swipe is reported
    // last.
    void Swipe() {
        script.Press(0, {400, 200});
        script.MoveTo(0, {400, 800});
        script.Release(0);
        Frames(3);
    }
};

TEST_F(BaseTouchInputTest, ReceivesTheFiveEventsOnlyWhileEnabled) {
    Boot();
    auto& listener = canopy::SceneObject::Create("Listener").AddComponent<Listener>();
    Swipe();
    EXPECT_EQ(listener.calls, (Journal{"OnDown", "OnHeld", "OnTap", "OnUp", "OnSwipe"}));

    listener.calls.clear();
    listener.SetEnabled(false);
    Swipe();
    EXPECT_TRUE(listener.calls.empty());

    // Enabled again: subscribed once, not twice.
    listener.SetEnabled(true);
    Swipe();
    EXPECT_EQ(listener.calls, (Journal{"OnDown", "OnHeld", "OnTap", "OnUp", "OnSwipe"}));
    // The count would be 3 if enabling again had added a second subscription while the first was
    // still there.
    EXPECT_EQ(manager->OnTouchDown.count(), 2u);  // the fixture's journal and the listener
}

// The subscription is tried when the component is added, and a failed try is not repeated: a
// handler booted later does not reach this listener.
TEST_F(BaseTouchInputTest, EnabledBeforeAnyHandlerReportsAndGetsNothing) {
    auto& listener = canopy::SceneObject::Create("Early").AddComponent<Listener>();
    EXPECT_TRUE(log.Contains(canopy::LogLevel::Error, "before any TouchInputHandler"));
    Boot();
    Swipe();
    EXPECT_TRUE(listener.calls.empty());
}

}  // namespace
}  // namespace QuorvelTools::TouchInput::testing
