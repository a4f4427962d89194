#include "game/menus/ftue_dismiss.h"

#include <cmath>

#include "game/menus/ftue.h"
#include "game/menus/pause.h"
#include "game/player_controller.h"
#include "platform/content/type_registry.h"
#include "quorvel_tools/menus/menu_manager.h"
#include "quorvel_tools/touch_input/touch_input_handler.h"

namespace Menus {

using QuorvelTools::Menus::Menu;
using QuorvelTools::TouchInput::TouchInputHandler;
using QuorvelTools::TouchInput::TouchManager;

namespace {
bool InSlots(int id, std::size_t slots) {
    return id >= 0 && static_cast<std::size_t>(id) < slots;
}
}  // namespace

void FtueDismiss::OnEnable() {
    // Only travel after the hint came up counts, whatever the fingers did before.
    _travel.fill({});
    _pressedWhileUp.fill(false);
    _waiting = false;
    Listen();
}

void FtueDismiss::Listen() {
    // Listening once, not again at each showing: the hint comes and goes many times a run, and the
    // handlers ignore touches while it is switched off. The manager is not made from here before
    // a touch handler exists (that would be reported as an error); the next showing asks again.
    TouchManager* touches = TouchInputHandler::FindTouchManager();
    if (!touches && TouchInputHandler::INSTANCE) {
        touches = TouchInputHandler::TOUCH_MANAGER();
    }
    if (touches && touches != _listened) {
        Unlisten();
        touches->OnTouchDown.Add(this, &FtueDismiss::OnTouchDown);
        touches->OnTouchHeld.Add(this, &FtueDismiss::OnTouchHeld);
        touches->OnTouchUp.Add(this, &FtueDismiss::OnTouchUp);
        _listened = touches;
    }
}

FtueDismiss::~FtueDismiss() {
    // A control whose screen was never shown was never awake, and gets no OnDestroy.
    Unlisten();
}

void FtueDismiss::OnDestroy() {
    Unlisten();
}

void FtueDismiss::Unlisten() {
    // Only the manager listened to, and only while it still exists.
    TouchManager* touches = TouchInputHandler::FindTouchManager();
    if (touches && touches == _listened) {
        touches->OnTouchDown.Remove(this, &FtueDismiss::OnTouchDown);
        touches->OnTouchHeld.Remove(this, &FtueDismiss::OnTouchHeld);
        touches->OnTouchUp.Remove(this, &FtueDismiss::OnTouchUp);
    }
    _listened = nullptr;
}

bool FtueDismiss::Waiting() {
    const FTUE* s = screen.Get();
    const bool waiting = s && s->IsShownOrAlmost() && s->HasListener();
    if (waiting && !_waiting) {
        _travel.fill({});
    }
    _waiting = waiting;
    return waiting;
}

void FtueDismiss::Dismiss() {
    if (FTUE* s = screen.Get()) {
        s->HideEvent();
    }
}

void FtueDismiss::OnTouchDown(const FingerTouch& finger) {
    if (!isActiveAndEnabled()) {
        return;
    }
    // A finger on the pause button or the pause screen is the pause's, never a dismissal.
    if (!InSlots(finger.id, _travel.size()) || Pause::ClaimsPress(finger.id, finger.current)) {
        return;
    }
    _travel[static_cast<std::size_t>(finger.id)] = {};
    _pressedWhileUp[static_cast<std::size_t>(finger.id)] = true;
}

void FtueDismiss::OnTouchHeld(const FingerTouch& finger) {
    if (!isActiveAndEnabled()) {
        return;
    }
    if (!InSlots(finger.id, _travel.size()) || !Waiting() || Pause::Claims(finger.id)) {
        return;
    }
    canopy::Vector2& travel = _travel[static_cast<std::size_t>(finger.id)];
    travel = travel + finger.delta();
    bool done = false;
    switch (screen->Animation()) {
        case EFtueAnim::SwipeUp:
            done = travel.y >= dragPixels;
            break;
        case EFtueAnim::SwipeDown:
            done = travel.y <= -dragPixels;
            break;
        default:
            done = std::hypot(travel.x, travel.y) >= dragPixels;
            break;
    }
    if (done) {
        Dismiss();
    }
}

void FtueDismiss::OnTouchUp(const FingerTouch& finger) {
    if (!isActiveAndEnabled()) {
        return;
    }
    if (!InSlots(finger.id, _travel.size()) || Pause::Claims(finger.id)) {
        return;
    }
    const bool tap = _pressedWhileUp[static_cast<std::size_t>(finger.id)];
    _pressedWhileUp[static_cast<std::size_t>(finger.id)] = false;
    // A swipe hint asks for its drag; lifting or tapping is not it.
    if (tap && Waiting() && screen->Animation() != EFtueAnim::SwipeUp &&
        screen->Animation() != EFtueAnim::SwipeDown) {
        Dismiss();
    }
}

void FtueDismiss::Update() {
    FTUE* s = screen.Get();
    const bool waiting = Waiting();
    if (!s || !s->IsDisplayed()) {
        return;
    }
    // Once the run is won or lost the hint has nothing left to teach: it goes, and time comes back.
    const PlayerController* player = PlayerController::Instance();
    const bool over =
        player && (player->State() == ECharacterState::Win || player->State() == ECharacterState::Fall);
    if (over && waiting) {
        Dismiss();
    }
}

void FtueDismiss::LateUpdate() {
    // After the frame's delayed calls, which show the end screens, and before it is drawn: whatever
    // showed the hint, it is never drawn over an end screen.
    FTUE* s = screen.Get();
    if (!s || !s->IsDisplayed()) {
        return;
    }
    auto* menus = QuorvelTools::Menus::MenuManager::Instance();
    const Menu* win = menus ? menus->MenuList().Win() : nullptr;
    const Menu* fail = menus ? menus->MenuList().Fail() : nullptr;
    if ((win && win->IsDisplayed()) || (fail && fail->IsDisplayed())) {
        s->RemoveListener();
        s->HideImmediately({});
    }
}

CANOPY_REGISTER_TYPE(FtueDismiss, "Menus.FtueDismiss") {
    type.Field("screen", &FtueDismiss::screen).Field("dragPixels", &FtueDismiss::dragPixels);
}

}  // namespace Menus
