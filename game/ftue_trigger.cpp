#include "game/ftue_trigger.h"

#include "platform/core/time.h"

void FtueTrigger::Awake() {
    TriggerEvent::Awake();
    AddOnTriggerEnterListener(this, &FtueTrigger::OnStart);
}

void FtueTrigger::TweenTimeScale(float from, float to) {
    // Two steps can overlap (a quick dismissal); the newer one alone drives the time scale.
    _timeScaleTween.Kill();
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
    // The tutorial screen shows the text and the hint here once the screens exist.
}

void FtueTrigger::Hide() {
    TweenTimeScale(timeScale, 1.0f);
    // The tutorial screen hides and forgets this listener here once the screens exist.
}

CANOPY_REGISTER_TYPE(FtueTrigger, "FtueTrigger") {
    type.Base<TriggerEvent>()
        .Field("timeScale", &FtueTrigger::timeScale)
        .Field("timeScaleDuration", &FtueTrigger::timeScaleDuration)
        .Field("text", &FtueTrigger::text)
        .Field("anim", &FtueTrigger::anim);
}
CANOPY_REGISTER_METHOD(FtueTrigger, "Hide", &FtueTrigger::Hide);
