/*
 * Turns the platform's touches into press, hold, release, tap, swipe, move, pinch and turn events.
 * UpdateTouch settles the touch state and the swipe timer, then either measures a two-finger
 * gesture or walks the touches and passes each finger's record to OnPress, OnHold or OnRelease.
 * Records sit in slots indexed by finger id, while one swipe and its timer are shared by all
 * fingers. Most settings are read at each use, but the slots and the zone rectangle are worked out
 * when the manager is made.
 */
#include "quorvel_tools/touch_input/touch_manager.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/math/mathf.h"
#include "platform/ui/event_system.h"
#include "quorvel_tools/touch_input/pinch_detector.h"

namespace QuorvelTools::TouchInput {

using canopy::Rect;
using canopy::Screen;
using canopy::TouchPhase;
using canopy::Vector2;

TouchManager::TouchManager(TouchManagerSettings& settings_)
    : settingsAsset_(&settings_), settingsCopy_(canopy::Instantiate(settings_)) {
    SetRectZone(settings_.touchRectArea);
    int slotCount = settings_.MaxSimultaneousTouch;
    if (slotCount < 1) {
        canopy::Log::Warning("[TouchInput] MaxSimultaneousTouch is {}: no touch will be read", slotCount);
        slotCount = 0;
    } else if (slotCount > kMaxSlots) {
        // Finger ids are small (the lowest free one); a huge count would only cost memory.
        canopy::Log::Warning("[TouchInput] MaxSimultaneousTouch is {}: only {} finger slots are made",
                             slotCount, kMaxSlots);
        slotCount = kMaxSlots;
    }
    const auto slots = static_cast<std::size_t>(slotCount);
    // A finger id indexes all three lists, so they must keep the same length.
    previousPos.assign(slots, Vector2::zero());
    currentFinger.resize(slots);
    spareFinger.resize(slots);
}

// While the asset lives, edits to it take effect at once; the copy made at construction answers
// when the reference no longer resolves.
TouchManagerSettings& TouchManager::settings() {
    if (TouchManagerSettings* asset = settingsAsset_.Get()) {
        return *asset;
    }
    return *settingsCopy_;
}

const FingerTouch* TouchManager::CurrentFinger(int fingerId) const {
    if (fingerId < 0 || fingerId >= SlotCount()) {
        return nullptr;
    }
    return currentFinger[static_cast<std::size_t>(fingerId)].get();
}

Vector2 TouchManager::PreviousPos(int fingerId) const {
    if (fingerId < 0 || fingerId >= SlotCount()) {
        return Vector2::zero();
    }
    return previousPos[static_cast<std::size_t>(fingerId)];
}

void TouchManager::UpdateTouch() {
    TouchManagerSettings& s = settings();
    const int count = canopy::Input::touchCount();
    const float dt = canopy::Time::deltaTime();

    // Once DOUBLE, the state is left alone here: a release or the two-finger branch resets it.
    if (CurrentTouchState_ != TouchState::DOUBLE) {
        CurrentTouchState_ =
            count >= 2 ? TouchState::DOUBLE : (count == 1 ? TouchState::SINGLE : TouchState::NONE);
    }

    // The timer is read before this frame's touches, so a swipe is cancelled in the first frame that
    // finds it run out.
    if (swipe.started) {
        // Tested before it is reduced: with 0.03 left and frames of 0.02, it falls to 0.01, then
        // to -0.01, and the third frame cancels.
        if (swipeTimer > 0.0f) {
            swipeTimer -= dt;
        } else {
            swipe.Cancel();
        }
    }

    // With overrideDoubleTouchMode this branch is skipped and several fingers are handled one by
    // one in the loop below.
    if (CurrentTouchState_ != TouchState::SINGLE && !s.overrideDoubleTouchMode) {
        if (CurrentTouchState_ == TouchState::NONE) {
            return;
        }
        if (s.useTwoFingerTouch) {
            PinchDetector::CalculatePinch();
            if (PinchDetector::pinchDistanceDelta != 0.0f) {
                OnPinch(PinchDetector::pinchDistanceDelta);
            }
            if (PinchDetector::turnAngleDelta != 0.0f) {
                OnTurn(PinchDetector::turnAngleDelta);
            }
        }
        // With one finger left, the next frame turns NONE into SINGLE and the loop takes that
        // finger up again.
        if (count <= 1) {
            CurrentTouchState_ = TouchState::NONE;
        }
        return;
    }

    const int n = std::min(s.MaxSimultaneousTouch, count);
    for (int i = 0; i < n; ++i) {
        const canopy::Touch& touch = canopy::Input::GetTouch(i);
        const int f = touch.fingerId;
        // List position and finger id can differ: once finger 0 has lifted, finger 1 may come
        // first in the list, so limiting i does not keep f within the slots.
        if (f < 0 || f >= SlotCount()) {
            continue;  // no slot for this finger: ignored whole
        }
        const auto slot = static_cast<std::size_t>(f);
        const Vector2 p = touch.position;
        switch (touch.phase) {
            case TouchPhase::Began: {
                if (!IsTouchInRectZone(p)) {
                    return;
                }
                // Reuses the record of the slot's last release to spare an allocation; the reset
                // below wipes its old values.
                std::unique_ptr<FingerTouch> record =
                    spareFinger[slot] ? std::move(spareFinger[slot]) : std::make_unique<FingerTouch>();
                *record = FingerTouch{};
                record->id = f;
                record->current = p;
                record->start = p;
                record->previous = p;
                record->isOverUI = canopy::EventSystem::IsPointerOverGameObject(f);
                record->holdDuration = 0.0f;
                // Stored before OnPress, so that press handlers can already find the finger
                // through CurrentFinger.
                currentFinger[slot] = std::move(record);
                OnPress(*currentFinger[slot]);
                break;
            }
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                if (!IsTouchInRectZone(p)) {
                    return;
                }
                if (FingerTouch* r = currentFinger[slot].get()) {
                    r->current = p;
                    // previousPos is overwritten only after the switch, so here it still holds the
                    // position from the last handled frame, and delta() gives the movement since
                    // then.
                    r->previous = previousPos[slot];
                    r->isOverUI = canopy::EventSystem::IsPointerOverGameObject(f);
                    r->holdDuration += dt;
                    OnHold(*r);
                }
                break;
            case TouchPhase::Ended:
                // Releases are always handled, wherever the finger is; the record keeps the last
                // held position.
                if (FingerTouch* r = currentFinger[slot].get()) {
                    OnRelease(*r);
                }
                CurrentTouchState_ = TouchState::NONE;
                // Put aside only after OnRelease, so release handlers can still look the finger
                // up; from here CurrentFinger gives nullptr until its next press.
                if (currentFinger[slot]) {
                    spareFinger[slot] = std::move(currentFinger[slot]);
                }
                break;
            case TouchPhase::Canceled:
                break;
        }
        previousPos[slot] = p;
    }
}

void TouchManager::OnPress(FingerTouch& r) {
    TouchManagerSettings& s = settings();
    OnTouchDown.Invoke(r);
    OnNextDown.InvokeOnce(r);
    // Rearmed by a press and cleared by the first move that OnHold reports, so a press yields at
    // most one OnMove.
    oneMoveTypePerTouch = true;
    // A second finger's press restarts the shared swipe and its timer, so the swipe runs from the
    // latest press.
    swipe.Start(r.id, r.current);
    swipeTimer = s.swipeMaxDuration;
}

void TouchManager::OnHold(FingerTouch& r) {
    OnTouchHeld.Invoke(r);
    if (settings().useMoveType && oneMoveTypePerTouch) {
        const TouchMoveType type = DetectMoveType(r.delta());
        if (type != TouchMoveType::None) {
            OnMove.Invoke(type);
            LastMoveType_ = type;
            oneMoveTypePerTouch = false;
        }
    }
}

void TouchManager::OnRelease(FingerTouch& r) {
    TouchManagerSettings& s = settings();
    if (s.useDragRestriction && IsDrag(r.diff())) {
        OnTouchUpAfterDrag.Invoke(r);
    } else {
        OnTouchUpNoDrag.Invoke(r);
    }
    // Drag is judged by distance and tap by time, independently: a quick drag can raise both
    // OnTouchUpAfterDrag and OnTap.
    if (r.holdDuration <= s.TapTreshold) {
        OnTap.Invoke(r);
    }
    OnTouchUp.Invoke(r);
    OnNextTap.InvokeOnce(r);

    swipe.End(r.current);
    // End leaves cancelled set, so a swipe that ran out of time is still measured but not
    // reported.
    if (!swipe.cancelled && swipe.length >= s.swipeMinLength) {
        onSwipe.Invoke(swipe);
        onNextSwipe.InvokeOnce(swipe);
    }
}

TouchManager::TouchMoveType TouchManager::DetectMoveType(Vector2 delta) const {
    const float dt = canopy::Time::deltaTime();
    if (!(dt > 0.0f)) {
        return TouchMoveType::None;  // no time passed (paused game): no speed to measure
    }
    // Pixels per second, so the frame rate does not matter: 20 pixels in 0.02 seconds is 1000. The
    // x axis is tested first, so a diagonal past both thresholds counts as Left or Right.
    const Vector2 v = delta / dt;
    if (std::fabs(v.x) > MoveTypeTresholds_.x) {
        return v.x < 0.0f ? TouchMoveType::Left : TouchMoveType::Right;
    }
    if (std::fabs(v.y) > MoveTypeTresholds_.y) {
        return v.y < 0.0f ? TouchMoveType::Down : TouchMoveType::Up;
    }
    return TouchMoveType::None;
}

bool TouchManager::IsDrag(Vector2 d) {
    const float limit = settings().dragTreshold;
    // The limit is a share of each screen side: 0.05 on a 1000 by 2000 screen means more than 50
    // pixels across or more than 100 up or down.
    return std::fabs(d.x) > limit * static_cast<float>(Screen::width()) ||
           std::fabs(d.y) > limit * static_cast<float>(Screen::height());
}

bool TouchManager::IsTouchInRectZone(Vector2 pos) {
    TouchManagerSettings& s = settings();
    if (!s.useRectZone) {
        return true;
    }
    const bool inside = InputRect_.Contains(pos);
    return s.touchZoneInverse ? !inside : inside;
}

// Takes shares of the screen and stores pixels: x 0.5 and width 0.25 on a 1000-pixel width give
// 500 and 250. The screen size is read only here, so a resize needs another call.
void TouchManager::SetRectZone(Rect rectZone) {
    const auto w = static_cast<float>(Screen::width());
    const auto h = static_cast<float>(Screen::height());
    InputRect_ = Rect(rectZone.x * w, rectZone.y * h, rectZone.width * w, rectZone.height * h);
}

void TouchManager::SetSensitivity(float s) {
    // Higher sensitivity lowers the speed needed: 0.75 on a 1000-pixel width asks for more than
    // 250 pixels a second, and 1 accepts any speed above zero. Clamping keeps the thresholds from
    // going negative.
    const float c = canopy::Mathf::Clamp01(s);
    MoveTypeTresholds_ = Vector2((1.0f - c) * static_cast<float>(Screen::width()),
                                 (1.0f - c) * static_cast<float>(Screen::height()));
}

void TouchManager::ActivateMoveTypes() {
    settings().useMoveType = true;
    // Written to the copy as well, so the switch holds if settings() falls back to it.
    settingsCopy_->useMoveType = true;
    SetSensitivity(settings().moveTypeSensitivity);
}

void TouchManager::DeactivateMoveTypes() {
    settings().useMoveType = false;
    settingsCopy_->useMoveType = false;
}

bool TouchManager::IsPointerOverUiElement() {
    // Asks once without a finger id and once for finger 0; other fingers are not checked.
    return canopy::EventSystem::IsPointerOverGameObject() || canopy::EventSystem::IsPointerOverGameObject(0);
}

// UpdateTouch passes only non-zero changes, already scaled by the detector; positive means the
// fingers spread.
void TouchManager::OnPinch(float distance) {
    if (!OnPinchHeld.empty()) {
        OnPinchHeld.Invoke(distance);
    }
}

// Fingers that spread and turn in the same frame raise both events, the pinch first.
void TouchManager::OnTurn(float angle) {
    if (!OnTurnHeld.empty()) {
        OnTurnHeld.Invoke(angle);
    }
}

}  // namespace QuorvelTools::TouchInput
