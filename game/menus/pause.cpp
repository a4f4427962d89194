/*
 * Freezes game time behind the pause screen and decides which fingers belong to it rather than to
 * play. Toggle goes through Open, which CanPause guards, or through Resume; OnShowStart and
 * OnHideStart then save the time scale and give it back, and HoldTime renews the freeze in
 * between. Finger ownership lives in _claimed, which is written at the press, read while the
 * finger is down and cleared at its release, so callers need to ask in that order.
 */
#include "game/menus/pause.h"

#include "game/game_settings.h"
#include "game/menus/found_menu.h"
#include "game/menus/game.h"
#include "game/menus/title.h"
#include "game/player_controller.h"
#include "platform/content/type_registry.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_module.h"
#include "quorvel_tools/menus/menu_manager.h"

namespace Menus {
namespace {

using QuorvelTools::Menus::Menu;
using QuorvelTools::Menus::MenuManager;

bool Displayed(const Menu* menu) {
    return menu && menu->IsDisplayed();
}

}  // namespace

Pause* Pause::Current() {
    return FoundMenu(s_current);
}

bool Pause::IsPaused() {
    const Pause* pause = Current();
    return pause && pause->IsDisplayed();
}

bool Pause::CanPause() {
    MenuManager* menus = MenuManager::Instance();
    const PlayerController* player = PlayerController::Instance();
    if (!menus || !player || Title::IsUp()) {
        return false;
    }
    const QuorvelTools::Menus::MenuList& list = menus->MenuList();
    const ECharacterState state = player->State();
    // The in-game screen must exist, whereas a loading, win or fail screen that is absent counts
    // as not displayed.
    return list.Game() && list.Game()->IsShownOrAlmost() && !Displayed(list.Loading()) &&
           !Displayed(list.Win()) && !Displayed(list.Fail()) && state != ECharacterState::Win &&
           state != ECharacterState::Fall;
}

void Pause::Toggle() {
    if (Pause* pause = Current()) {
        if (pause->IsDisplayed()) {
            pause->Resume();
        } else {
            pause->Open();
        }
    }
}

bool Pause::IsPauseUi(canopy::Vector2 at) const {
    canopy::UiModule* ui = canopy::UiModule::Find();
    const canopy::Graphic* top = ui ? ui->Raycast(at) : nullptr;
    const canopy::EventTrigger* button = pauseButton.Get();
    // Climbs from the topmost graphic hit, so a press on a label or picture nested inside the
    // button or the pause screen counts too. Without a hit the loop never runs and the answer is
    // false.
    for (const canopy::SceneObject* o = top ? &top->sceneObject() : nullptr; o; o = o->parentObject()) {
        if (o == &sceneObject() || (button && o == &button->sceneObject())) {
            return true;
        }
    }
    return false;
}

bool Pause::ClaimsPress(int fingerId, canopy::Vector2 at) {
    Pause* pause = Current();
    if (!pause) {
        return false;
    }
    const bool claimed = pause->IsDisplayed() || pause->IsPauseUi(at);
    // The slot is written for false as well as true, so a claim left by an earlier press with the
    // same id cannot carry over. Id 16 still gets its answer but is not remembered.
    if (fingerId >= 0 && fingerId < kFingers) {
        pause->_claimed[static_cast<std::size_t>(fingerId)] = claimed;
    }
    return claimed;
}

bool Pause::Claims(int fingerId) {
    const Pause* pause = Current();
    if (!pause) {
        return false;
    }
    return pause->IsDisplayed() ||
           (fingerId >= 0 && fingerId < kFingers && pause->_claimed[static_cast<std::size_t>(fingerId)]);
}

bool Pause::ClaimsRelease(int fingerId) {
    // Asked before the slot is cleared; the other way round, a claimed finger lifting after the
    // resume would be reported as unclaimed.
    const bool claimed = Claims(fingerId);
    if (Pause* pause = Current(); pause && fingerId >= 0 && fingerId < kFingers) {
        pause->_claimed[static_cast<std::size_t>(fingerId)] = false;
    }
    return claimed;
}

void Pause::Open() {
    if (!IsDisplayed() && CanPause()) {
        ShowImmediately({}, false);
    }
}

void Pause::Resume() {
    if (IsDisplayed()) {
        HideImmediately({});
    }
}

void Pause::Restart() {
    // Comes before the reload, which would otherwise begin with the time scale still at 0.
    Resume();
    MenuManager* menus = MenuManager::Instance();
    if (auto* game = menus ? menus->MenuList().Game<Menus::Game>() : nullptr) {
        game->Reload();
    }
}

void Pause::ToggleSound() {
    GameSettings::SetSoundOn(!GameSettings::SoundOn());
    ShowSettings();
}

void Pause::ToggleVibration() {
    GameSettings::SetVibrationOn(!GameSettings::VibrationOn());
    ShowSettings();
}

void Pause::ShowSettings() {
    if (canopy::Text* label = soundLabel.Get()) {
        label->SetText(GameSettings::SoundOn() ? "Sound: on" : "Sound: off");
    }
    if (canopy::Text* label = vibrationLabel.Get()) {
        label->SetText(GameSettings::VibrationOn() ? "Vibration: on" : "Vibration: off");
    }
}

void Pause::HoldTime() {
    Pause* pause = Current();
    // If a tween sets 0.4 during the pause, 0.4 becomes the value to give back and the scale
    // returns to 0. A scale already at 0 is skipped, because saving it would leave time stopped
    // after the resume.
    if (pause && pause->_holdingTime && canopy::Time::timeScale() != 0.0f) {
        pause->_timeScaleBefore = canopy::Time::timeScale();
        canopy::Time::SetTimeScale(0.0f);
    }
}

void Pause::OnShowStart() {
    Menu::OnShowStart();
    // A second show start without a hide between would read the 0 set here and lose the real
    // scale.
    if (!_holdingTime) {
        _holdingTime = true;
        _timeScaleBefore = canopy::Time::timeScale();
        canopy::Time::SetTimeScale(0.0f);
    }
    ShowSettings();
}

void Pause::OnHideStart() {
    Menu::OnHideStart();
    if (_holdingTime) {
        _holdingTime = false;
        canopy::Time::SetTimeScale(_timeScaleBefore);
    }
}

CANOPY_REGISTER_TYPE(Pause, "Menus.Pause") {
    type.Base<QuorvelTools::Menus::Menu>()
        .Field("pauseButton", &Pause::pauseButton)
        .Field("soundLabel", &Pause::soundLabel)
        .Field("vibrationLabel", &Pause::vibrationLabel);
}
CANOPY_REGISTER_METHOD(Pause, "Open", &Pause::Open);
CANOPY_REGISTER_METHOD(Pause, "Resume", &Pause::Resume);
CANOPY_REGISTER_METHOD(Pause, "Restart", &Pause::Restart);
CANOPY_REGISTER_METHOD(Pause, "ToggleSound", &Pause::ToggleSound);
CANOPY_REGISTER_METHOD(Pause, "ToggleVibration", &Pause::ToggleVibration);

}  // namespace Menus
