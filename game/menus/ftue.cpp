/*
 * Holds the hint's text, animation and single listener, but does not hide itself: HideEvent just
 * runs the listener, through which FtueTrigger::Hide takes the screen down. FtueDismiss reads the
 * animation and the listener to decide what counts as a dismissal. A missing label or animator is
 * skipped.
 */
#include "game/menus/ftue.h"

#include <utility>

#include "game/menus/ftue_dismiss.h"
#include "platform/content/type_registry.h"
#include "platform/core/scene_object.h"

namespace Menus {

void FTUE::SetAnimation(EFtueAnim anim) {
    // Stored even without an animator, because FtueDismiss picks the drag direction from it.
    _anim = anim;
    canopy::Animator* hint = animator.Get();
    if (!hint) {
        return;
    }
    switch (anim) {
        case EFtueAnim::SwipeUp:
            // An earlier None may have left the object switched off, so it is switched on before
            // playing.
            hint->sceneObject().SetActive(true);
            hint->Play("SwipeUp");
            return;
        case EFtueAnim::SwipeDown:
            hint->sceneObject().SetActive(true);
            hint->Play("SwipeDown");
            return;
        case EFtueAnim::None:
            hint->Play("None");
            hint->sceneObject().SetActive(false);
            return;
    }
    // Reached by a value that matches no case; the hint is then hidden.
    hint->sceneObject().SetActive(false);
}

void FTUE::SetText(std::string_view m) {
    if (canopy::Text* label = text.Get()) {
        label->AssignText(m);
    }
}

void FTUE::ReserveText(std::size_t bytes) {
    if (canopy::Text* label = text.Get()) {
        label->ReserveText(bytes);
    }
}

void FTUE::Initialize() {
    Menu::Initialize();
    for (FtueDismiss* dismiss : sceneObject().GetComponentsInChildren<FtueDismiss>(true)) {
        // A control that names another screen is left alone.
        if (dismiss->screen.Get() == this) {
            dismiss->Listen();
        }
    }
}

void FTUE::AddListener(std::function<void()> hide) {
    _hideAction = std::move(hide);
}

void FTUE::RemoveListener() {
    _hideAction = nullptr;
}

void FTUE::HideEvent() {
    if (_hideAction) {
        // The listener clears itself; keep it alive while it runs.
        const std::function<void()> action = _hideAction;
        action();
    }
}

CANOPY_REGISTER_TYPE(FTUE, "Menus.FTUE") {
    type.Base<QuorvelTools::Menus::Menu>().Field("text", &FTUE::text).Field("animator", &FTUE::animator);
}
CANOPY_REGISTER_METHOD(FTUE, "HideEvent", &FTUE::HideEvent);

}  // namespace Menus
