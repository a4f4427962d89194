/*
 * Checks the life of TouchInputHandler and of the manager it drives: switching input on and off,
 * at once or after a delay, replacing one handler by another, and working without settings. The
 * handler and its manager are reached through static access, and a new handler takes over the
 * existing manager instead of making its own. Most tests call Boot, script a finger, run frames of
 * 1/60 s and compare the journal that Take returns. A table at the end covers the number of touch
 * slots.
 */
#include "quorvel_tools/touch_input/touch_input_handler.h"

#include <gtest/gtest.h>

#include "platform/core/time.h"
#include "platform/input/cursor.h"
#include "tests/quorvel_tools/touch_input/touch_test_fixture.h"

namespace QuorvelTools::TouchInput::testing {
namespace {

using canopy::SceneObject;

class TouchInputHandlerTest : public TouchFixture {
protected:
    // The cursor flag and the lock state are global, so they are put back here to keep one test
    // from changing the next.
    ~TouchInputHandlerTest() override {
        TouchInputHandler::USE_CURSOR_MODE = false;
        canopy::Cursor::SetLockState(canopy::CursorLockMode::None);
    }
};

TEST_F(TouchInputHandlerTest, InactiveInputReadsNothingAndLeavesTheRecordsAlone) {
    TouchManager& m = Boot();
    script.Press(0, {540, 960});
    Frame();
    // Empties the journal of the press, so that the later check sees only what arrives while input
    // is off.
    Take();
    handler->SetActive(false);
    script.Release(0);
    Frames(3);
    EXPECT_TRUE(Take().empty());
    // The finger has left the screen by now, but with input off nobody reads that, so its record
    // stays. One active frame is enough to catch up.
    EXPECT_NE(m.CurrentFinger(0), nullptr);
    EXPECT_EQ(m.CurrentTouchState(), TouchManager::TouchState::SINGLE);
    handler->SetActive(true);
    Frame();
    EXPECT_EQ(m.CurrentTouchState(), TouchManager::TouchState::NONE);
}

// Reads, in its own Update, whether the manager has seen a finger yet.
class SameFrameReader : public canopy::Behaviour {
public:
    TouchManager::TouchState seen = TouchManager::TouchState::NONE;

protected:
    void Update() override {
        // There may be no manager yet, in which case `seen` keeps its value.
        if (TouchManager* m = TouchInputHandler::FindTouchManager()) {
            seen = m->CurrentTouchState();
        }
    }
};

// A reader created before the handler still sees a press in the frame it comes: the handler runs
// ahead of the default order rather than by creation order.
TEST_F(TouchInputHandlerTest, AReaderCreatedBeforeTheHandlerSeesTheTouchInTheSameFrame) {
    auto& reader = SceneObject::Create("Reader").AddComponent<SameFrameReader>();
    Boot();
    Frame();
    script.Press(0, {540, 960});
    Frame();
    EXPECT_EQ(reader.seen, TouchManager::TouchState::SINGLE);
    script.Release(0);
    Frame();
    EXPECT_EQ(reader.seen, TouchManager::TouchState::NONE);
}

TEST_F(TouchInputHandlerTest, DelayedActivationWaitsGameTime) {
    Boot();
    handler->SetActive(false);
    handler->SetActiveWithDelay(true, 0.5f);
    EXPECT_TRUE(handler->HasPendingActivation());
    // The checks stand at 0.45 s and 0.55 s, on either side of the 0.5 s delay, so they do not
    // depend on rounding in the frame that falls right on it.
    Frames(27);  // 0.45 s
    EXPECT_FALSE(handler->IsInputActive());
    Frames(6);
    EXPECT_TRUE(handler->IsInputActive());
    EXPECT_FALSE(handler->HasPendingActivation());

    // At half speed the same delay takes a second of real time.
    canopy::Time::SetTimeScale(0.5f);
    handler->SetActiveWithDelay(false, 0.5f);
    Frames(54);  // 0.9 s real, 0.45 s of game time
    EXPECT_TRUE(handler->IsInputActive());
    Frames(12);
    EXPECT_FALSE(handler->IsInputActive());
}

TEST_F(TouchInputHandlerTest, DelayedActivationIsStoppedBySetActiveAndByANewDelay) {
    Boot();
    handler->SetActive(false);
    handler->SetActiveWithDelay(true, 2.0f);
    Frames(60);
    handler->SetActive(false);
    EXPECT_FALSE(handler->HasPendingActivation());
    // The total is now 180 frames or 3 s, past the 2 s at which the stopped activation would have
    // come.
    Frames(120);
    EXPECT_FALSE(handler->IsInputActive());

    handler->SetActiveWithDelay(true, 1.0f);
    handler->SetActiveWithDelay(false, 2.0f);  // replaces the first
    // At 1.5 s the first delay would have switched input on had it survived.
    Frames(90);
    EXPECT_FALSE(handler->IsInputActive());
    handler->Initialise();  // also stops the pending one
    // Initialise has switched input on. These frames carry the time to 2.5 s, past the 2 s at
    // which the pending switch-off was due, so input would be off now if it had not been stopped.
    Frames(60);
    EXPECT_TRUE(handler->IsInputActive());
}

TEST_F(TouchInputHandlerTest, AutoEnabledOnCreation) {
    for (const bool autoEnabled : {true, false}) {
        SceneObject& o = SceneObject::Create("Handler");
        // On an active object the handler would wake inside AddComponent, before
        // `autoEnabledOnStart` could be set.
        o.SetActive(false);  // fields are set before the handler wakes, as content does
        auto& h = o.AddComponent<TouchInputHandler>();
        h.autoEnabledOnStart = autoEnabled;
        o.SetActive(true);
        EXPECT_EQ(h.IsInputActive(), autoEnabled);
    }
}

TEST_F(TouchInputHandlerTest, OneManagerPerRunFromTheFirstHandlersSettings) {
    TouchManager& first = Boot();
    SceneObject& firstObject = handler->sceneObject();
    canopy::Ref<SceneObject> firstRef(firstObject);

    TouchManagerSettings other;
    other.swipeMinLength = 1.0f;
    auto& second = SceneObject::Create("Second").AddComponent<TouchInputHandler>();
    second.Settings = &other;
    second.SetActive(true);
    // The newer handler becomes the instance immediately, while the older object lives on until
    // the frame ends.
    EXPECT_EQ(TouchInputHandler::INSTANCE.Get(), &second);
    EXPECT_TRUE(firstRef);  // destruction waits for the end of the frame
    Frame();
    EXPECT_FALSE(firstRef);

    EXPECT_EQ(TouchInputHandler::TOUCH_MANAGER(), &first);
    // The manager still refers to the first handler's asset, so the second handler's
    // `swipeMinLength` of 1 has no effect.
    EXPECT_EQ(&first.settings(), settings.get());
    // The surviving handler drives the same manager.
    script.Press(0, {540, 960});
    Frame();
    EXPECT_EQ(Take(), (Journal{"down0", "nextDown0"}));
}

TEST_F(TouchInputHandlerTest, ReplacedHandlerNoLongerDrivesTheManagerInItsLastFrame) {
    Boot();
    canopy::Ref<TouchInputHandler> older(handler);
    TouchManagerSettings other;
    auto& newer = SceneObject::Create("Newer").AddComponent<TouchInputHandler>();
    newer.Settings = &other;
    newer.SetActive(true);
    ASSERT_TRUE(older);  // still updated this frame: its destruction waits for the frame's end
    script.Press(0, {540, 960});
    script.Hold();
    Frame();
    // Stepped twice, the manager would take the same press twice.
    EXPECT_EQ(Take(), (Journal{"down0", "nextDown0"}));
    EXPECT_FALSE(older);
    Frame();
    EXPECT_EQ(Take(), (Journal{"held0"}));
    // The frame of the press counts as zero, so after two frames the finger has been held for one.
    EXPECT_FLOAT_EQ(manager->CurrentFinger(0)->holdDuration, 1.0f / 60.0f);
}

// Here old and new share an object, so destroying the whole object, as would do for separate ones,
// would take the new handler with it.
TEST_F(TouchInputHandlerTest, ANewerHandlerOnTheSameObjectReplacesOnlyTheOlderComponent) {
    Boot();
    SceneObject& o = handler->sceneObject();
    auto& newer = o.AddComponent<TouchInputHandler>();
    Frame();
    EXPECT_EQ(o.GetComponent<TouchInputHandler>(), &newer);
    EXPECT_EQ(TouchInputHandler::INSTANCE.Get(), &newer);
}

TEST_F(TouchInputHandlerTest, ManagerIsNotMadeWithoutAHandlerOrItsSettings) {
    EXPECT_EQ(TouchInputHandler::TOUCH_MANAGER(), nullptr);
    EXPECT_EQ(TouchInputHandler::TOUCH_MANAGER(), nullptr);
    EXPECT_EQ(log.Count(canopy::LogLevel::Error), 1);  // said once, not every frame
    EXPECT_TRUE(log.Contains(canopy::LogLevel::Error, "before any TouchInputHandler"));

    auto& h = SceneObject::Create("Bare").AddComponent<TouchInputHandler>();
    h.SetActive(true);
    script.Press(0, {1, 1});
    Frames(3);
    EXPECT_EQ(TouchInputHandler::TOUCH_MANAGER(), nullptr);
    EXPECT_TRUE(log.Contains(canopy::LogLevel::Error, "'Bare' has no Settings"));
    // Three frames and a further call add just one error for the missing settings, next to the one
    // for the missing handler.
    EXPECT_EQ(log.Count(canopy::LogLevel::Error), 2);

    // The settings may arrive late: the manager is made once they are there, without a new
    // handler.
    h.Settings = settings.get();
    Frame();
    EXPECT_NE(TouchInputHandler::TOUCH_MANAGER(), nullptr);
}

TEST_F(TouchInputHandlerTest, ManagerOutlivingItsSettingsAssetUsesItsCopy) {
    settings->swipeMinLength = 100.0f;
    TouchManager& m = Boot();
    // Frees the asset while the manager is running. While it exists the manager uses the asset
    // itself; from here on it has to work from its own copy, with the same minimum of 100, which
    // the swipe of 200 pixels passes.
    settings.reset();
    script.Press(0, {400, 400});
    script.MoveTo(0, {400, 600}, 2);
    script.Release(0);
    Frames(4);
    EXPECT_EQ(m.settings().swipeMinLength, 100.0f);
    const Journal got = Take();
    EXPECT_NE(std::find(got.begin(), got.end(), "swipe:UP"), got.end());
    // Writes to the settings, which by now can only be the manager's copy.
    m.ActivateMoveTypes();
    EXPECT_TRUE(m.settings().useMoveType);
}

TEST_F(TouchInputHandlerTest, CursorModeLocksThePointerOnlyWhenEnabled) {
    // The flag is still off, so this request must leave the pointer alone.
    TouchInputHandler::SetCursorMode(TouchInputHandler::CursorMode::NAV3D);
    EXPECT_EQ(canopy::Cursor::lockState(), canopy::CursorLockMode::None);
    TouchInputHandler::USE_CURSOR_MODE = true;
    TouchInputHandler::SetCursorMode(TouchInputHandler::CursorMode::NAV3D);
    EXPECT_EQ(canopy::Cursor::lockState(), canopy::CursorLockMode::Locked);
    TouchInputHandler::SetCursorMode(TouchInputHandler::CursorMode::MENU);
    EXPECT_EQ(canopy::Cursor::lockState(), canopy::CursorLockMode::None);
}

}  // namespace
}  // namespace QuorvelTools::TouchInput::testing

namespace QuorvelTools::TouchInput::testing {
namespace {

// `warned` tells whether a warning about the setting is expected, which is the case for 0 as well
// as for values that get clamped.
struct SlotCase {
    int maxSimultaneousTouch;
    int slots;
    bool warned;
};

class TouchSlots : public TouchFixture, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(TouchSlots, SlotCountFromTheSettingsIsKeptSane) {
    const SlotCase& c = GetParam();
    settings->MaxSimultaneousTouch = c.maxSimultaneousTouch;
    TouchManager& m = Boot();
    EXPECT_EQ(m.SlotCount(), c.slots);
    EXPECT_EQ(log.Contains(canopy::LogLevel::Warning, "MaxSimultaneousTouch"), c.warned);
    script.Press(0, {540, 960});
    script.Release(0);
    Frames(2);
    // With no slots a finger has nowhere to be recorded, so the press and release go by without an
    // event.
    EXPECT_EQ(Take().empty(), c.slots == 0);
}

// Negative values become 0 and huge ones stop at kMaxSlots, so a mistyped setting cannot ask for a
// billion slots.
INSTANTIATE_TEST_SUITE_P(Cases, TouchSlots,
                         ::testing::Values(SlotCase{1, 1, false}, SlotCase{10, 10, false},
                                           SlotCase{0, 0, true}, SlotCase{-3, 0, true},
                                           SlotCase{1'000'000'000, TouchManager::kMaxSlots, true}));

}  // namespace
}  // namespace QuorvelTools::TouchInput::testing
