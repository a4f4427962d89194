/*
 * Turns a behaviour's enabled flag and routine calls into requests to the current engine, which
 * keeps the run lists and delivers messages.
 */
#include "platform/core/behaviour.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"

namespace canopy {

void Behaviour::SetEnabled(bool value) {
    if (enabled_ == value) {
        return;
    }
    enabled_ = value;
    Engine& engine = Engine::Current();
    if (value) {
        // Before Awake or while inactive only the flag changes; RunActivation reads it later and
        // delivers OnEnable.
        if (awake_ && sceneObject().activeInHierarchy() && !destroying_) {
            engine.EnableBehaviour(*this, {});
        }
    } else {
        engine.DisableBehaviour(*this, {});
    }
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    // Deactivation stops routines only as it happens, so one started afterwards would outlive it.
    if (!sceneObject().activeInHierarchy()) {
        Log::Error("Cannot start a routine on '{}': its scene object is inactive", name());
        return {};
    }
    return Engine::Current().routines().Start(this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) {
    Engine::Current().routines().Stop(handle);
}

void Behaviour::StopAllRoutines() {
    Engine::Current().routines().StopAllOwnedBy(this);
}

}  // namespace canopy
