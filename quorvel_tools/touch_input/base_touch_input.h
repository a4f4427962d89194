#pragma once

#include "platform/core/behaviour.h"
#include "quorvel_tools/touch_input/finger_touch.h"
#include "quorvel_tools/touch_input/swipe_info.h"

namespace QuorvelTools::TouchInput {

/// A component that receives the touch manager's down, held, up, tap and swipe
/// events while it is enabled. Subclasses implement the five handlers.
class BaseTouchInput : public canopy::Behaviour {
protected:
    /// Subscribes through TouchInputHandler::TOUCH_MANAGER (making the manager on first use), so the
    /// scene's handler must exist by then.
    void OnEnable() override;
    /// Unsubscribes, without making the manager when there is none.
    void OnDisable() override;

    /// The touch manager's events, as this input hears them: a press, a hold, a release, a tap, a swipe.
    ///@{
    virtual void OnDown(const FingerTouch& finger) = 0;
    virtual void OnHeld(const FingerTouch& finger) = 0;
    virtual void OnUp(const FingerTouch& finger) = 0;
    virtual void OnTap(const FingerTouch& finger) = 0;
    virtual void OnSwipe(const SwipeInfo& swipe) = 0;
    ///@}
};

}  // namespace QuorvelTools::TouchInput
