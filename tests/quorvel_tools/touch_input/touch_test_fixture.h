/*
 * Turns the touch manager's callbacks into short strings such as "down0" or "swipe:UP", so that
 * tests can compare whole event sequences at once. The constructor installs the touch source and
 * fixes the screen size; Boot then builds the handler from the settings, subscribes to the events
 * and arms the one-shot lists. Events collect in the journal until Take removes them. Pinch and
 * turn amounts go to vectors of their own and never show up in the journal.
 */
#pragma once
// A scene with a touch-input handler, a scripted touch source and a journal of the manager's events.

#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/input/scripted_touch_source.h"
#include "quorvel_tools/touch_input/touch_input_handler.h"
#include "quorvel_tools/touch_input/touch_manager.h"
#include "tests/support/engine_fixture.h"

namespace QuorvelTools::TouchInput::testing {

using Journal = std::vector<std::string>;

// The switch has no default, so a compiler can warn when an enumerator is added without a name.
// The final return is reached only for a value outside the enumeration.
inline const char* Name(TouchManager::TouchMoveType t) {
    switch (t) {
        case TouchManager::TouchMoveType::None:
            return "None";
        case TouchManager::TouchMoveType::Up:
            return "Up";
        case TouchManager::TouchMoveType::Down:
            return "Down";
        case TouchManager::TouchMoveType::Right:
            return "Right";
        case TouchManager::TouchMoveType::Left:
            return "Left";
    }
    return "?";
}

// The capitals matter: the tests compare against strings such as "swipe:UP".
inline const char* Name(SwipeInfo::Direction d) {
    switch (d) {
        case SwipeInfo::Direction::UP:
            return "UP";
        case SwipeInfo::Direction::RIGHT:
            return "RIGHT";
        case SwipeInfo::Direction::DOWN:
            return "DOWN";
        case SwipeInfo::Direction::LEFT:
            return "LEFT";
    }
    return "?";
}

class TouchFixture : public canopy::testing::EngineFixture {
protected:
    TouchFixture()
        : script(canopy::Input::UseTouchSource<canopy::ScriptedTouchSource>()),
          settings(std::make_unique<TouchManagerSettings>()) {
        // The pixel limits used in the tests, such as 540 and 960 for half the screen, follow from
        // this size.
        canopy::Screen::SetSize(1080, 1920);
    }
    // The screen size is global, so a test that changed it must not pass it on to the next one.
    ~TouchFixture() override { canopy::Screen::SetSize(1080, 1920); }

    // Creates the handler with `settings` (adjust them first), switches input on and journals every
    // event of the manager. The one-shot lists are armed once; ArmNext arms them again.
    TouchManager& Boot() {
        handler = &canopy::SceneObject::Create("TouchInput").AddComponent<TouchInputHandler>();
        // Only a raw pointer is handed over; the fixture keeps ownership. It is set before
        // activation, so the handler already has these values when it is switched on.
        handler->Settings = settings.get();
        handler->SetActive(true);
        manager = TouchInputHandler::TOUCH_MANAGER();
        EXPECT_NE(manager, nullptr);
        Subscribe(*manager);
        // Must follow the assignment of the manager, which ArmNext uses through the member.
        ArmNext();
        return *manager;
    }

    void Subscribe(TouchManager& m) {
        // Builds one listener per event name. It keeps only the pointer to the name, which is fine
        // for string literals, and it captures the fixture, which must outlive the events.
        auto finger = [this](const char* what) {
            return [this, what](const FingerTouch& f) { journal.push_back(fmt::format("{}{}", what, f.id)); };
        };
        m.OnTouchDown.Add(finger("down"));
        m.OnTouchHeld.Add(finger("held"));
        m.OnTouchUpNoDrag.Add(finger("upNoDrag"));
        m.OnTouchUpAfterDrag.Add(finger("upAfterDrag"));
        m.OnTap.Add(finger("tap"));
        m.OnTouchUp.Add(finger("up"));
        m.OnMove.Add(
            [this](TouchManager::TouchMoveType t) { journal.push_back(fmt::format("move:{}", Name(t))); });
        m.onSwipe.Add(
            [this](const SwipeInfo& s) { journal.push_back(fmt::format("swipe:{}", Name(s.direction))); });
        m.OnPinchHeld.Add([this](float d) { pinches.push_back(d); });
        m.OnTurnHeld.Add([this](float d) { turns.push_back(d); });
    }

    // Needs Boot to have run. Each call adds one more listener to all three lists, so calling it
    // while earlier ones still wait makes the next event appear several times.
    void ArmNext() {
        manager->OnNextDown.Add(
            [this](const FingerTouch& f) { journal.push_back(fmt::format("nextDown{}", f.id)); });
        manager->OnNextTap.Add(
            [this](const FingerTouch& f) { journal.push_back(fmt::format("nextTap{}", f.id)); });
        manager->onNextSwipe.Add([this](const SwipeInfo&) { journal.push_back("nextSwipe"); });
    }

    // The journal since the last call.
    Journal Take() { return std::exchange(journal, {}); }

    canopy::ScriptedTouchSource& script;
    std::unique_ptr<TouchManagerSettings> settings;
    TouchInputHandler* handler = nullptr;
    TouchManager* manager = nullptr;
    Journal journal;
    std::vector<float> pinches;
    std::vector<float> turns;
};

}  // namespace QuorvelTools::TouchInput::testing
