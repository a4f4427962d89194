#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/math/rect.h"
#include "platform/math/vector2.h"
#include "quorvel_tools/touch_input/finger_touch.h"
#include "quorvel_tools/touch_input/swipe_info.h"
#include "quorvel_tools/touch_input/touch_manager_settings.h"

namespace QuorvelTools::TouchInput {

/// Turns the platform's touch list into finger records and named events, once a
/// frame (UpdateTouch, driven by TouchInputHandler).
///
/// Event order for one finger pressed, moved and lifted inside the zone: at the press OnTouchDown,
/// OnNextDown; in each later frame OnTouchHeld, then at most once per touch OnMove; at the release
/// OnTouchUpAfterDrag or OnTouchUpNoDrag, OnTap (short holds only), OnTouchUp, OnNextTap, then
/// onSwipe and onNextSwipe for a swipe long and quick enough. The OnNext... lists are one-shot.
///
/// Finger slots are indexed by finger id: a touch whose id is negative or not below
/// MaxSimultaneousTouch has no slot and is ignored whole (no record, no event, and it does not stop
/// the other touches of the frame).
///
/// Listeners get the record by reference and see it change from frame to frame; the record lives
/// from its press until its release has been handled (or, for a canceled touch, until the next
/// press of that finger id), so a listener must not keep the reference beyond that.
class TouchManager {
public:
    /// How many fingers are down in the zone: none, one, or two or more.
    enum class TouchState : std::int32_t { NONE = 0, SINGLE = 1, DOUBLE = 2 };
    /// The direction of a quick one-finger move, reported through OnMove; None before any.
    enum class TouchMoveType : std::int32_t { None = 0, Up = 1, Down = 2, Right = 3, Left = 4 };

    /// Event lists that listeners subscribe to: a finger record, a move direction, a two-finger amount, a
    /// swipe.
    ///@{
    using TouchMoveAction = canopy::Event<const FingerTouch&>;
    using TouchMoveEvent = canopy::Event<TouchMoveType>;
    using TwoFingerAction = canopy::Event<float>;
    using SwipeAction = canopy::Event<const SwipeInfo&>;
    ///@}

    /// Most finger slots made, whatever MaxSimultaneousTouch says; phones track ten fingers.
    static constexpr int kMaxSlots = 64;

    /// Shares `settings` with the asset (ActivateMoveTypes writes into it); the pixel zone comes
    /// from the screen size now.
    explicit TouchManager(TouchManagerSettings& settings);
    TouchManager(const TouchManager&) = delete;
    TouchManager& operator=(const TouchManager&) = delete;

    /// The settings in use: the shared asset, or, should that asset be destroyed while the manager
    /// lives on, the copy taken when the manager was made.
    [[nodiscard]] TouchManagerSettings& settings();

    /// The per-frame step.
    void UpdateTouch();

    /// Whether a screen position counts for input: inside the zone (or outside, when the zone is inverted);
    /// always true without a zone.
    [[nodiscard]] bool IsTouchInRectZone(canopy::Vector2 pos);
    /// Sets the pixel zone from fractions of the current screen size.
    void SetRectZone(canopy::Rect rectZone);
    /// Move-type speed thresholds: (1 - s) times the screen size per second, s clamped to 0..1.
    void SetSensitivity(float s);
    /// Switches move-type detection on or off, in the shared settings and the manager's copy alike.
    ///@{
    void ActivateMoveTypes();
    void DeactivateMoveTypes();
    ///@}
    /// Whether the UI reports the mouse pointer, or else touch pointer 0, over one of its elements.
    [[nodiscard]] static bool IsPointerOverUiElement();

    /// The pixel zone, the finger count, the last move direction and the move speed thresholds (pixels per
    /// second on x and y).
    ///@{
    [[nodiscard]] canopy::Rect InputRect() const { return InputRect_; }
    [[nodiscard]] TouchState CurrentTouchState() const { return CurrentTouchState_; }
    [[nodiscard]] TouchMoveType LastMoveType() const { return LastMoveType_; }
    [[nodiscard]] canopy::Vector2 MoveTypeTresholds() const { return MoveTypeTresholds_; }
    void SetMoveTypeTresholds(canopy::Vector2 v) { MoveTypeTresholds_ = v; }
    ///@}

    /// The record in finger slot `fingerId`, or nullptr (no finger down, or no such slot).
    [[nodiscard]] const FingerTouch* CurrentFinger(int fingerId) const;
    /// Each slot's position after the last frame's processing; (0, 0) for a slot never used.
    [[nodiscard]] canopy::Vector2 PreviousPos(int fingerId) const;
    /// The swipe record the manager reuses.
    [[nodiscard]] const SwipeInfo& CurrentSwipe() const { return swipe; }
    /// The number of finger slots.
    [[nodiscard]] int SlotCount() const { return static_cast<int>(currentFinger.size()); }

    /// A quick one-finger move, at most once per touch.
    TouchMoveEvent OnMove;
    /// The per-finger events, in the order given above; the OnNext... lists are emptied after they run.
    ///@{
    TouchMoveAction OnTouchDown;
    TouchMoveAction OnNextDown;
    TouchMoveAction OnTouchHeld;
    TouchMoveAction OnTouchUp;
    TouchMoveAction OnTouchUpNoDrag;
    TouchMoveAction OnTouchUpAfterDrag;
    TouchMoveAction OnTap;
    TouchMoveAction OnNextTap;
    ///@}
    /// A swipe, long and quick enough, at the release; onNextSwipe is one-shot.
    ///@{
    SwipeAction onSwipe;
    SwipeAction onNextSwipe;
    ///@}
    /// With two-finger touch on, each frame of a two-finger hold: the pinch distance and the turn angle (see
    /// PinchDetector).
    ///@{
    TwoFingerAction OnPinchHeld;
    TwoFingerAction OnTurnHeld;
    ///@}

private:
    void OnPress(FingerTouch& r);
    void OnHold(FingerTouch& r);
    void OnRelease(FingerTouch& r);
    [[nodiscard]] TouchMoveType DetectMoveType(canopy::Vector2 delta) const;
    [[nodiscard]] bool IsDrag(canopy::Vector2 d);
    void OnPinch(float distance);
    void OnTurn(float angle);

    canopy::Ref<TouchManagerSettings> settingsAsset_;
    std::unique_ptr<TouchManagerSettings> settingsCopy_;  // stands in if the asset goes first
    canopy::Rect InputRect_;
    TouchState CurrentTouchState_ = TouchState::NONE;
    bool oneMoveTypePerTouch = false;  // a press happened and its move type is still to come
    TouchMoveType LastMoveType_ = TouchMoveType::None;
    canopy::Vector2 MoveTypeTresholds_;  // pixels per second; (0, 0): any movement counts
    std::vector<canopy::Vector2> previousPos;
    SwipeInfo swipe;
    float swipeTimer = 0.0f;  // seconds left for the swipe in progress
    /// A record per finger slot while the finger is down, none while it is up.
    std::vector<std::unique_ptr<FingerTouch>> currentFinger;
    /// The record of each slot's last finished touch, taken again at the slot's next press: a press
    /// costs no allocation once every slot has been used.
    std::vector<std::unique_ptr<FingerTouch>> spareFinger;
};

}  // namespace QuorvelTools::TouchInput
