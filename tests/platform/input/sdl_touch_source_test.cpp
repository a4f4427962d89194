/*
 * Checks how SDL mouse, finger and window events become the engine's touches. Static builders make
 * the events; After sends a batch through the source into the tracker behind Input, runs one frame
 * and hands back the touch list, which the tests compare with expected ids, phases and positions.
 * Contacts last from one call of After to the next, so the calls in a test build on each other and
 * their order matters.
 */
#include "platform/input/sdl_touch_source.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/input/touch_tracker.h"
#include "tests/support/engine_fixture.h"

namespace canopy::testing {
namespace {

// SDL events built by hand: the source is plain translation, no video needed.
class SdlTouchSourceTest : public EngineFixture {
protected:
    // The expected positions rest on this size: finger x is multiplied by 540, and y is flipped
    // against 960.
    void SetUp() override { Screen::SetSize(540, 960); }

    // SDL_Event is a union and its type says which member is live, so motion events fill motion
    // while button events fill button. The default which of 0 differs from SDL_TOUCH_MOUSEID, so
    // it passes for a real mouse.
    static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
        }
        return e;
    }
    // SDL gives finger positions as fractions of the window, y downwards. Device 7 is arbitrary
    // but must differ from SDL_MOUSE_TOUCHID.
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 7) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = device;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    // Feeds the events, runs a frame and returns that frame's touches.
    std::vector<Touch> After(std::initializer_list<SDL_Event> events, int touchDevices = 0) {
        for (const SDL_Event& e : events) {
            source.HandleEvent(e, Input::tracker(), touchDevices);
        }
        Frame();
        return {Input::touches().begin(), Input::touches().end()};
    }

    SdlTouchSource source;
};

TEST_F(SdlTouchSourceTest, TheLeftMouseButtonIsFingerZeroInScreenPixelsFromTheBottom) {
    source.SetPixelScale(2.0f, 2.0f);  // a high-DPI window: 270x480 points
    // (100, 400) in points is (200, 800) in pixels, and 960 - 800 = 160 from the bottom.
    auto t = After({Mouse(SDL_MOUSEBUTTONDOWN, 100, 400)});
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].fingerId, 0);
    EXPECT_EQ(t[0].phase, TouchPhase::Began);
    EXPECT_EQ(t[0].position, Vector2(200, 160));
    EXPECT_TRUE(source.mouseDown());

    // Two motions in one frame fold into one Moved touch: y 300 gives 960 - 600 = 360, and the
    // delta counts from last frame's 160.
    t = After({Mouse(SDL_MOUSEMOTION, 100, 350), Mouse(SDL_MOUSEMOTION, 100, 300)});
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].phase, TouchPhase::Moved);
    EXPECT_EQ(t[0].position, Vector2(200, 360));
    EXPECT_EQ(t[0].deltaPosition, Vector2(0, 200));

    t = After({Mouse(SDL_MOUSEBUTTONUP, 100, 300)});
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(After({Mouse(SDL_MOUSEMOTION, 10, 10)}).empty());  // hovering is no touch
}

TEST_F(SdlTouchSourceTest, SyntheticEventsAndTheMouseBesideATouchScreenAreDropped) {
    // Mouse events SDL made from a touch, touches it made from the mouse.
    EXPECT_TRUE(After({Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID)}).empty());
    EXPECT_TRUE(After({Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)}).empty());
    // With a touch device the fingers speak for themselves.
    EXPECT_TRUE(After({Mouse(SDL_MOUSEBUTTONDOWN, 10, 10)}, 1).empty());
    EXPECT_FALSE(source.mouseDown());
}

TEST_F(SdlTouchSourceTest, FingersGetSmallIdsForAsLongAsTheyAreDown) {
    // 0.25 * 540 = 135 across and (1 - 0.75) * 960 = 240 up.
    auto t = After({Finger(SDL_FINGERDOWN, 9001, 0.25f, 0.75f), Finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f)}, 1);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].fingerId, 0);
    EXPECT_EQ(t[0].position, Vector2(135, 240));
    EXPECT_EQ(t[1].fingerId, 1);

    t = After({Finger(SDL_FINGERUP, 9001, 0.25f, 0.75f), Finger(SDL_FINGERMOTION, 42, 0.5f, 0.25f)}, 1);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].phase, TouchPhase::Ended);
    EXPECT_EQ(t[1].fingerId, 1);
    EXPECT_EQ(t[1].position, Vector2(270, 720));

    // The freed id 0 goes to the next finger; an unknown finger's motion is ignored.
    t = After({Finger(SDL_FINGERDOWN, 7, 0.1f, 0.1f), Finger(SDL_FINGERMOTION, 12345, 0.9f, 0.9f)}, 1);
    // Finger 42 is still held and went down earlier, so it heads the list although its id 1 is
    // higher.
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[1].fingerId, 0);
    EXPECT_EQ(t[1].phase, TouchPhase::Began);
}

TEST_F(SdlTouchSourceTest, LosingFocusCancelsEveryContact) {
    // After passes 0 touch devices here, so the mouse button counts as a contact beside the
    // finger.
    After({Mouse(SDL_MOUSEBUTTONDOWN, 100, 100), Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f)});
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    auto t = After({focus});
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].phase, TouchPhase::Canceled);
    EXPECT_EQ(t[1].phase, TouchPhase::Canceled);
    EXPECT_FALSE(source.mouseDown());
    // A button-up after the cancel starts nothing.
    EXPECT_TRUE(After({Mouse(SDL_MOUSEBUTTONUP, 100, 100)}).empty());
}

}  // namespace
}  // namespace canopy::testing
