#pragma once
// FtueDismiss: the tutorial screen's dismissal control. The player dismisses a hint by doing what
// it shows: a swipe-up hint goes with an upward drag, a swipe-down hint with a downward one, a hint
// without a swipe with a tap or a drag either way. Any finger counts, also one that was already
// down when the hint came up, so a player holding the finger from the start only has to drag.
//
// It listens to the touch manager rather than to a pointer trigger on the screen: a UI trigger
// answers only touches that begin on it, and the fingers that steer the umbrella must keep doing so
// (the drag that dismisses also opens the umbrella). A hint still up when the run ends is dismissed
// then, and never stays over the win or fail screen.

#include <array>

#include "platform/content/serializable.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/math/vector2.h"
#include "quorvel_tools/touch_input/finger_touch.h"
#include "quorvel_tools/touch_input/touch_manager.h"

namespace Menus {

class FTUE;

class FtueDismiss : public canopy::Behaviour {
public:
    CANOPY_SERIALIZABLE(FtueDismiss);

    canopy::Ref<FTUE> screen;  // editor: the tutorial screen this control dismisses
    // Screen pixels of travel that make a drag: a third of the open range, so the dismissing drag
    // has visibly moved the umbrella, and well above a tap's jitter.
    float dragPixels = 50.0f;

    ~FtueDismiss() override;

    // Starts listening to the touch manager, if there is one and it does not already: called by the
    // screen when it is registered (at load, while it is switched off), and again at each showing.
    void Listen();

    void OnEnable() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;

private:
    using FingerTouch = QuorvelTools::TouchInput::FingerTouch;
    static constexpr int kSlots = QuorvelTools::TouchInput::TouchManager::kMaxSlots;

    void OnTouchDown(const FingerTouch& finger);
    void OnTouchHeld(const FingerTouch& finger);
    void OnTouchUp(const FingerTouch& finger);
    // Whether the screen is up with a dismissal to run (not while it fades out). A new hint
    // (the screen shown again during its fade-out, so never switched off) starts from no travel.
    [[nodiscard]] bool Waiting();
    void Dismiss();
    void Unlisten();

    // Per finger slot: travel since the hint came up (or since the finger's press, if later), and
    // whether the finger went down while the hint was up (its release is then a tap).
    std::array<canopy::Vector2, kSlots> _travel{};
    std::array<bool, kSlots> _pressedWhileUp{};
    bool _waiting = false;                                        // Waiting() when last asked
    QuorvelTools::TouchInput::TouchManager* _listened = nullptr;  // the manager whose touches it hears
};

}  // namespace Menus
