#pragma once
// The pause screen: resume, restart, and the sound and vibration switches. The pause button of
// the in-game screen and the back key (Escape on a desktop) open it during a level; the back key
// or Resume close it. While it is up game time stands still: the time scale is held at 0 and
// whatever it was (a tutorial slow-down, even one still being tweened) is given back on resume.
//
// No touch meant for the pause UI steers the umbrella: the runner asks ClaimsPress, Claims and
// ClaimsRelease before it acts on a finger. A finger claimed at its press (it went down on the
// pause button or the pause screen) stays claimed until it lifts, and while paused every finger is.

#include <array>

#include "platform/content/serializable.h"
#include "platform/core/ref.h"
#include "platform/math/vector2.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/text.h"
#include "quorvel_tools/menus/menu.h"

namespace Menus {

class Pause : public QuorvelTools::Menus::Menu {
public:
    CANOPY_SERIALIZABLE(Pause);

    canopy::Ref<canopy::EventTrigger> pauseButton;  // editor: the in-game screen's pause button
    canopy::Ref<canopy::Text> soundLabel;           // editor: the sound switch's caption
    canopy::Ref<canopy::Text> vibrationLabel;       // editor: the vibration switch's caption

    // The scene's pause screen, or nullptr.
    [[nodiscard]] static Pause* Current();
    [[nodiscard]] static bool IsPaused();
    // A level is being played (or waits for its start tap) and nothing else is in front of it: no
    // title, loading, win or fail screen, and the runner has neither won nor fallen.
    [[nodiscard]] static bool CanPause();
    // The back key: opens the pause screen when it can, closes it when it is up.
    static void Toggle();

    // A finger goes down at `at` (screen pixels): true when it is the pause UI's.
    static bool ClaimsPress(int fingerId, canopy::Vector2 at);
    [[nodiscard]] static bool Claims(int fingerId);
    // The finger lifts: true when it was the pause UI's; it is free again after this.
    static bool ClaimsRelease(int fingerId);

    // Bound in content to the buttons.
    void Open();
    void Resume();
    void Restart();
    void ToggleSound();
    void ToggleVibration();

    // Called after the tween step of every frame (by the game flow, which is always active; a
    // pause screen just shown would not get its own LateUpdate in that frame). Anything that set
    // the time scale while paused (a tutorial's slow-down tween runs its setter every frame) has
    // its value kept for the resume, and the next frame's game time does not move.
    static void HoldTime();

protected:
    void OnShowStart() override;
    void OnShowEnd() override { Menu::OnShowEnd(); }
    void OnHideStart() override;
    void OnHideEnd() override { Menu::OnHideEnd(); }

private:
    static inline canopy::Ref<Pause> s_current;
    static constexpr int kFingers = 16;  // finger ids beyond these are never claimed at a press

    [[nodiscard]] bool IsPauseUi(canopy::Vector2 at) const;
    void ShowSettings();

    bool _holdingTime = false;
    float _timeScaleBefore = 1.0f;  // given back on resume
    std::array<bool, kFingers> _claimed{};
};

}  // namespace Menus
