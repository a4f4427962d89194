/*
 * Entering the trigger eases the engine's time scale from 1 to timeScale and puts the hint on the
 * tutorial screen; the listener left on that screen calls Hide, which eases back to 1 and takes
 * the hint down. Both directions share one tween and one tweened value. The screen is looked up at
 * each use, and without one the time change still runs while the hint is skipped.
 */
#include "game/ftue_trigger.h"

#include "platform/content/type_registry.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "quorvel_tools/menus/menu_manager.h"

void FtueTrigger::Awake() {
    TriggerEvent::Awake();
    AddOnTriggerEnterListener(this, &FtueTrigger::OnStart);
    // The level is being built: the screen makes room for this hint now rather than in the run.
    auto* menus = QuorvelTools::Menus::MenuManager::Instance();
    // A missing screen passes silently here; Screen reports it when the hint is due.
    if (Menus::FTUE* screen = menus ? menus->MenuList().FTUE<Menus::FTUE>() : nullptr) {
        screen->ReserveText(text.size());
    }
}

Menus::FTUE* FtueTrigger::Screen() const {
    auto* menus = QuorvelTools::Menus::MenuManager::Instance();
    Menus::FTUE* screen = menus ? menus->MenuList().FTUE<Menus::FTUE>() : nullptr;
    if (!screen) {
        canopy::Log::Error("FtueTrigger '{}': there is no tutorial screen to show \"{}\" on", name(), text);
    }
    return screen;
}

void FtueTrigger::TweenTimeScale(float from, float to) {
    // Two steps can overlap (a quick dismissal); the newer one alone drives the time scale.
    _timeScaleTween.Kill();
    // Set before the tween is built, because its getter reads this field: with the default 0.5,
    // Hide starts from 0.5 wherever the killed tween had got to.
    _timeScaleValue = from;
    _timeScaleTween = canopy::Tweens::To(
                          *this, [this] { return _timeScaleValue; },
                          [this](float v) {
                              _timeScaleValue = v;
                              canopy::Time::SetTimeScale(v);
                          },
                          to, timeScaleDuration)
                          .SetLink(*this);
}

void FtueTrigger::OnStart(canopy::Collider& /*other*/) {
    TweenTimeScale(1.0f, timeScale);
    Menus::FTUE* screen = Screen();
    if (!screen) {
        return;
    }
    screen->ShowImmediately({}, false);
    screen->SetAnimation(anim);
    screen->SetText(text);
    // The screen may outlive this trigger, so the listener holds a Ref and does nothing once the
    // trigger is gone.
    screen->AddListener([self = canopy::Ref<FtueTrigger>(this)] {
        if (FtueTrigger* trigger = self.Get()) {
            trigger->Hide();
        }
    });
}

void FtueTrigger::Hide() {
    TweenTimeScale(timeScale, 1.0f);
    if (Menus::FTUE* screen = Screen()) {
        screen->Hide({}, nullptr, true);
        // Dropped so that a later HideEvent cannot start the return to 1 a second time.
        screen->RemoveListener();
    }
}

CANOPY_REGISTER_TYPE(FtueTrigger, "FtueTrigger") {
    type.Base<TriggerEvent>()
        .Field("timeScale", &FtueTrigger::timeScale)
        .Field("timeScaleDuration", &FtueTrigger::timeScaleDuration)
        .Field("text", &FtueTrigger::text)
        .Field("anim", &FtueTrigger::anim);
}
CANOPY_REGISTER_METHOD(FtueTrigger, "Hide", &FtueTrigger::Hide);
