/*
 * Runs one camera switch along two strands: the brain blends the cameras once their priorities
 * change, while a routine on the camera manager times the same duration and then calls back. Play
 * starts both, and progression together with callbackEndBlend records where the routine stands.
 * The callback may destroy this object, so the code finishes its own writes before calling it.
 * Kill and the destructor stop the routine, and Renew clears the state so that a finished copy can
 * be played again.
 */
#include "quorvel_tools/camera_manager/transition.h"

#include <utility>

#include "platform/camera/camera_brain.h"
#include "platform/camera/virtual_camera_base.h"
#include "platform/content/type_registry.h"
#include "platform/core/time.h"
#include "quorvel_tools/camera_manager/camera_manager.h"
#include "quorvel_tools/camera_manager/managed_camera.h"

namespace QuorvelTools::CameraManager {

CANOPY_REGISTER_ENUM(Transition::UpdateDurationTypes, {"Both", Transition::UpdateDurationTypes::Both},
                     {"Shorter", Transition::UpdateDurationTypes::Shorter},
                     {"Longer", Transition::UpdateDurationTypes::Longer});

// Registered under a longer name: the menus have a Transition of their own.
CANOPY_REGISTER_TYPE(Transition, "CameraTransition") {
    type.Field("duration", &Transition::duration)
        .Field("style", &Transition::style)
        .Field("curve", &Transition::curve);
}

Transition::Transition(const Transition& other)
    : canopy::DataAssetOf<Transition>(other),
      duration(other.duration),
      style(other.style),
      curve(other.curve) {}

Transition::~Transition() {
    if (CameraManager* owner = routineOwner_.Get(); owner && callbackEndBlend) {
        owner->StopRoutine(callbackEndBlend);
    }
}

std::unique_ptr<Transition> Transition::Create(float _duration, canopy::BlendStyle _style) {
    auto t = std::make_unique<Transition>();
    t->duration = _duration;
    t->style = _style;
    return t;
}

std::unique_ptr<Transition> Transition::Create(float _duration, const canopy::AnimationCurve& _curve) {
    auto t = std::make_unique<Transition>();
    t->duration = _duration;
    t->style = canopy::BlendStyle::Custom;
    t->curve = _curve;
    return t;
}

void Transition::Renew(const Transition& asset) {
    duration = asset.duration;
    style = asset.style;
    curve = asset.curve;  // the keys' storage is reused
    managedCameraOut.Reset();
    managedCameraIn.Reset();
    callback = nullptr;
    callbackEndBlend = {};
    routineOwner_.Reset();
    progression = 0.0f;
}

void Transition::Play(ManagedCamera* _managedCameraOut, ManagedCamera* _managedCameraIn, Callback _callback) {
    managedCameraOut = _managedCameraOut;
    managedCameraIn = _managedCameraIn;
    callback = std::move(_callback);

    CameraManager* manager = CameraManager::Instance();
    if (manager) {
        if (canopy::CameraBrain* brain = manager->Brain()) {
            // Set before the priorities change, so that the switch they cause finds this blend in
            // place.
            brain->SetDefaultBlend({style, duration, curve});
        }
    }
    // The outgoing camera goes first: if both arguments are the same camera, it ends up active
    // with priority 1.
    if (ManagedCamera* out = managedCameraOut.Get()) {
        out->Deactivate();
        if (canopy::VirtualCameraBase* v = out->VirtualCameraBase()) {
            v->SetPriority(-1);
        }
    }
    if (ManagedCamera* in = managedCameraIn.Get()) {
        in->Activate(false);
        if (canopy::VirtualCameraBase* v = in->VirtualCameraBase()) {
            v->SetPriority(1);
        }
    }
    if (managedCameraOut && managedCameraIn && manager) {
        routineOwner_ = manager;
        callbackEndBlend = {};
        const canopy::Ref<Transition> self(this);
        const canopy::RoutineHandle handle = manager->StartRoutine(CallbackEndBlend(duration, callback));
        // A blend of no length has finished inside StartRoutine, and its callback may have started
        // another transition that freed this copy.
        if (self && progression < 1.0f) {
            // Stored only while the routine still runs. A handle kept after the end would make
            // Over false for good, because Over needs it empty.
            callbackEndBlend = handle;
        }
    } else {
        progression = 1.0f;
        // Without two cameras and a manager there is nothing to wait for, so the callback runs at
        // once, from a local copy that outlives this object.
        if (Callback now = callback) {
            now();
        }
    }
}

canopy::Routine Transition::CallbackEndBlend(float _duration, Callback _callback) {
    // Real time keeps the wait independent of the time scale. With a duration of zero or less the
    // loop is never entered, so the division is never by zero; 0.2 seconds into 0.5 gives a
    // progression of 0.4.
    const double start = canopy::Time::realtimeSinceStartupAsDouble();
    while (canopy::Time::realtimeSinceStartupAsDouble() < start + static_cast<double>(_duration)) {
        progression = static_cast<float>((canopy::Time::realtimeSinceStartupAsDouble() - start) / _duration);
        co_await canopy::NextFrame{};
    }
    progression = 1.0f;
    // Cleared before the callback, so that a destructor or Kill reached from it does not try to
    // stop the routine that is calling.
    callbackEndBlend = {};
    // The callback may start another transition, which frees this copy: nothing of it is touched
    // after the call, and the callback runs from the routine's own copy.
    if (_callback) {
        _callback();
    }
}

void Transition::Kill(bool _callback) {
    // Once the blend is over its callback has been started already, and must not run a second
    // time.
    if (progression >= 1.0f) {
        return;
    }
    if (CameraManager* owner = routineOwner_.Get(); owner && callbackEndBlend) {
        owner->StopRoutine(callbackEndBlend);
    }
    // Progression keeps its last value, so a killed copy does not count as over.
    callbackEndBlend = {};
    if (_callback && callback) {
        Callback now = callback;
        now();
    }
}

void Transition::UpdateDuration(float _duration, UpdateDurationTypes _updateDurationType) {
    CameraManager* manager = CameraManager::Instance();
    canopy::CameraBrain* brain = manager ? manager->Brain() : nullptr;
    canopy::CameraBlend* blend = brain ? brain->ActiveBlend() : nullptr;
    if (!blend || blend->IsComplete()) {
        return;
    }
    const float t = blend->TimeInBlend();
    const float d = blend->Duration();
    // The new length is compared with the time remaining, not with the old total. With 0.5 of 2
    // seconds done, 1.5 remain, so a request for 1 second passes Shorter and is refused by Longer.
    const float r = d - t;
    if (_updateDurationType == UpdateDurationTypes::Longer && !(_duration >= r)) {
        return;
    }
    if (_updateDurationType == UpdateDurationTypes::Shorter && !(_duration <= r)) {
        return;
    }
    // Scaling the elapsed time keeps the share done: 0.5 of 2 seconds becomes 0.25 of 1 second, so
    // the picture does not jump.
    blend->SetTimeInBlend(t / d * _duration);
    blend->SetDuration(_duration);
}

}  // namespace QuorvelTools::CameraManager
