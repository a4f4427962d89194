/*
 * Ties a component's five touch handlers to the shared manager's events for as long as the
 * component is enabled. The two methods mirror each other: an event added in one needs its Remove
 * in the other.
 */
#include "quorvel_tools/touch_input/base_touch_input.h"

#include "quorvel_tools/touch_input/touch_input_handler.h"

namespace QuorvelTools::TouchInput {

void BaseTouchInput::OnEnable() {
    TouchManager* manager = TouchInputHandler::TOUCH_MANAGER();
    // With no manager the component stays unsubscribed until its next OnEnable; nothing here tries
    // again later.
    if (!manager) {
        return;  // TOUCH_MANAGER has said why
    }
    manager->OnTouchDown.Add(this, &BaseTouchInput::OnDown);
    manager->OnTouchUp.Add(this, &BaseTouchInput::OnUp);
    manager->OnTap.Add(this, &BaseTouchInput::OnTap);
    manager->OnTouchHeld.Add(this, &BaseTouchInput::OnHeld);
    manager->onSwipe.Add(this, &BaseTouchInput::OnSwipe);
}

void BaseTouchInput::OnDisable() {
    // Never makes the manager: if there is none, nothing was subscribed.
    TouchManager* manager = TouchInputHandler::FindTouchManager();
    if (!manager) {
        return;
    }
    manager->OnTouchDown.Remove(this, &BaseTouchInput::OnDown);
    manager->OnTouchHeld.Remove(this, &BaseTouchInput::OnHeld);
    manager->OnTap.Remove(this, &BaseTouchInput::OnTap);
    manager->OnTouchUp.Remove(this, &BaseTouchInput::OnUp);
    manager->onSwipe.Remove(this, &BaseTouchInput::OnSwipe);
}

}  // namespace QuorvelTools::TouchInput
