#pragma once

#include <cstdint>

#include "platform/content/serializable.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "quorvel_tools/touch_input/script_order.h"
#include "quorvel_tools/touch_input/touch_manager.h"
#include "quorvel_tools/touch_input/touch_manager_settings.h"

namespace QuorvelTools::TouchInput {

/// The scene component that owns the touch manager, switches input on and off
/// and drives the manager once a frame.
///
/// The manager is made once, from the Settings of the handler that exists when it is first asked
/// for, and then kept: later handlers (a scene reload) do not replace it. It lives as long as the
/// engine run that made it, which in the app is the whole process; a test's fresh engine gets a
/// fresh manager.
///
/// Content names it "TouchInputHandler", with the fields Settings and autoEnabledOnStart.
class TouchInputHandler : public canopy::Behaviour {
public:
    CANOPY_SERIALIZABLE(TouchInputHandler);
    /// Ahead of the components at the default order, so that whatever reads the touches in its own
    /// Update sees this frame's, whichever was created first.
    ///@{
    QUORVEL_SCRIPT_ORDER(-100)

    /// NAV3D locks the pointer (play), MENU releases it (see SetCursorMode).
    enum class CursorMode : std::int32_t { NAV3D = 0, MENU = 1 };
    ///@}

    /// The handler created last.
    static inline canopy::Ref<TouchInputHandler> INSTANCE;
    /// Lets SetCursorMode lock and release the pointer.
    static inline bool USE_CURSOR_MODE = false;

    canopy::Ref<TouchManagerSettings> Settings;  ///< editor-set
    bool autoEnabledOnStart = false;             ///< editor-set: input on from creation

    /// The manager, made on first use from INSTANCE's Settings; nullptr (with an error logged once)
    /// when there is no handler or it has no Settings yet.
    [[nodiscard]] static TouchManager* TOUCH_MANAGER();
    /// The manager if it has been made, without making it.
    [[nodiscard]] static TouchManager* FindTouchManager();

    /// Whether input is on: the manager runs only then.
    [[nodiscard]] bool IsInputActive() const { return IsInputActive_; }
    /// Stops a pending delayed activation, then switches input.
    void SetActive(bool value);
    /// Stops a pending delayed activation, then switches input after `delay` seconds of game time.
    void SetActiveWithDelay(bool value, float delay);
    /// Whether a delayed activation is waiting.
    [[nodiscard]] bool HasPendingActivation() const;

    /// Stops a pending delayed activation and switches input on.
    virtual void Initialise();
    /// A hook for subclasses that reset their controls; nothing here.
    virtual void ResetControls();

    /// With USE_CURSOR_MODE: NAV3D locks the platform's pointer, MENU releases it.
    static void SetCursorMode(CursorMode mode);
    /// Always true: no player controller holds input back.
    [[nodiscard]] bool PlayerControllerReady() const { return true; }

protected:
    /// Engine hook: replaces an older handler (its object goes, or only it when both share one) and switches
    /// input on when autoEnabledOnStart.
    void Awake() override;
    /// Runs the manager while input is active and this is the newest handler.
    void Update() override;

private:
    canopy::Routine DelayedActivation(bool value, float delay);
    void StopPendingActivation();
    void SetIsInputActive(bool value) { IsInputActive_ = value; }

    bool IsInputActive_ = false;
    canopy::RoutineHandle pendingActivation_;  // the delayed activation waiting, or empty
};

}  // namespace QuorvelTools::TouchInput
