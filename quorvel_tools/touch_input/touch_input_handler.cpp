#include "quorvel_tools/touch_input/touch_input_handler.h"

#include <memory>

#include "platform/content/type_registry.h"
#include "platform/core/engine.h"
#include "platform/core/engine_module.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/input/cursor.h"

namespace QuorvelTools::TouchInput {

namespace {

// Holds the one manager for the engine run, so that it outlives scene loads and goes with the run.
class TouchManagerHolder final : public canopy::EngineModule {
public:
    std::unique_ptr<TouchManager> manager;
    bool reportedNoHandler = false;
    bool reportedNoSettings = false;
};

}  // namespace

CANOPY_REGISTER_TYPE(TouchInputHandler, "TouchInputHandler") {
    type.Field("Settings", &TouchInputHandler::Settings)
        .Field("autoEnabledOnStart", &TouchInputHandler::autoEnabledOnStart);
}

TouchManager* TouchInputHandler::TOUCH_MANAGER() {
    canopy::Engine* engine = canopy::Engine::TryCurrent();
    if (!engine) {
        return nullptr;
    }
    TouchManagerHolder& holder = engine->Module<TouchManagerHolder>();
    if (holder.manager) {
        return holder.manager.get();
    }
    TouchInputHandler* handler = INSTANCE.Get();
    if (!handler) {
        if (!holder.reportedNoHandler) {
            holder.reportedNoHandler = true;
            canopy::Log::Error(
                "[TouchInput] The touch manager was asked for before any TouchInputHandler exists");
        }
        return nullptr;
    }
    TouchManagerSettings* settings = handler->Settings.Get();
    if (!settings) {
        if (!holder.reportedNoSettings) {
            holder.reportedNoSettings = true;
            canopy::Log::Error(
                "[TouchInput] TouchInputHandler on '{}' has no Settings: no touch manager is made",
                handler->name());
        }
        return nullptr;
    }
    holder.manager = std::make_unique<TouchManager>(*settings);
    return holder.manager.get();
}

TouchManager* TouchInputHandler::FindTouchManager() {
    canopy::Engine* engine = canopy::Engine::TryCurrent();
    TouchManagerHolder* holder = engine ? engine->FindModule<TouchManagerHolder>() : nullptr;
    return holder ? holder->manager.get() : nullptr;
}

void TouchInputHandler::Awake() {
    if (TouchInputHandler* older = INSTANCE.Get(); older && older != this) {
        // The older handler's object goes; if both share an object, only the older component does.
        if (&older->sceneObject() == &sceneObject()) {
            canopy::Object::Destroy(older);
        } else {
            canopy::Object::Destroy(older->sceneObject());
        }
    }
    INSTANCE = this;
    if (autoEnabledOnStart) {
        StopPendingActivation();
        SetIsInputActive(true);
    }
}

void TouchInputHandler::Update() {
    // A replaced handler still gets this frame's Update before its destruction takes effect; only
    // the newest one steps the shared manager, or the frame's touches would be handled twice.
    if (!IsInputActive_ || INSTANCE.Get() != this) {
        return;
    }
    if (TouchManager* manager = TOUCH_MANAGER()) {
        manager->UpdateTouch();
    }
}

void TouchInputHandler::SetActive(bool value) {
    StopPendingActivation();
    SetIsInputActive(value);
}

void TouchInputHandler::SetActiveWithDelay(bool value, float delay) {
    StopPendingActivation();
    pendingActivation_ = StartRoutine(DelayedActivation(value, delay));
}

bool TouchInputHandler::HasPendingActivation() const {
    return static_cast<bool>(pendingActivation_);
}

canopy::Routine TouchInputHandler::DelayedActivation(bool value, float delay) {
    co_await canopy::Seconds{delay};
    // No longer pending: SetActive must not stop the routine that is calling it.
    pendingActivation_ = {};
    SetActive(value);
}

void TouchInputHandler::StopPendingActivation() {
    if (pendingActivation_) {
        StopRoutine(pendingActivation_);
        pendingActivation_ = {};
    }
}

void TouchInputHandler::Initialise() {
    StopPendingActivation();
    SetIsInputActive(true);
}

void TouchInputHandler::ResetControls() {}

void TouchInputHandler::SetCursorMode(CursorMode mode) {
    if (!USE_CURSOR_MODE) {
        return;
    }
    canopy::Cursor::SetLockState(mode == CursorMode::NAV3D ? canopy::CursorLockMode::Locked
                                                           : canopy::CursorLockMode::None);
}

}  // namespace QuorvelTools::TouchInput
