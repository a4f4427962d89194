#pragma once
// FtueTrigger: a tutorial step. Entering it slows the game and shows a hint on the tutorial screen
// until the player dismisses the screen, which calls Hide.

#include <string>

#include "game/e_ftue_anim.h"
#include "game/menus/ftue.h"
#include "game/trigger_event.h"
#include "platform/content/serializable.h"
#include "platform/tween/tween.h"

class FtueTrigger : public TriggerEvent {
public:
    CANOPY_SERIALIZABLE(FtueTrigger);

    float timeScale = 0.5f;           // time scale while the hint is up
    float timeScaleDuration = 0.75f;  // game seconds to reach it, and to come back
    std::string text;
    EFtueAnim anim = EFtueAnim::None;

    void Hide();

    void Awake() override;

private:
    void OnStart(canopy::Collider& other);
    void TweenTimeScale(float from, float to);
    [[nodiscard]] Menus::FTUE* Screen() const;

    float _timeScaleValue = 1.0f;  // the tweened value, written to the engine's time scale
    canopy::Tween _timeScaleTween;
};
