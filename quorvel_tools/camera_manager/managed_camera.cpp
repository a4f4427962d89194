/*
 * Ties one virtual camera to the camera manager and forwards transition requests with itself as
 * the target. Awake registers the camera, settles whether its object is on, sets its priority and
 * may then start a transition to it; OnDestroy takes it off the manager's list. The Transition and
 * TransitionBySpeed overloads hold no blend state of their own: each looks up the manager and
 * hands the arguments on.
 */
#include "quorvel_tools/camera_manager/managed_camera.h"

#include "platform/content/type_registry.h"
#include "platform/core/scene_object.h"
#include "quorvel_tools/camera_manager/camera_manager.h"

namespace QuorvelTools::CameraManager {

CANOPY_REGISTER_TYPE(ManagedCamera, "ManagedCamera") {
    type.Field("defaultTransition", &ManagedCamera::defaultTransition)
        .Field("stayActivate", &ManagedCamera::stayActivate)
        .Field("setCurrentAtAwake", &ManagedCamera::setCurrentAtAwake)
        .Field("virtualCameraBase", &ManagedCamera::virtualCameraBase);
}

void ManagedCamera::Reset() {
    virtualCameraBase = GetComponent<canopy::VirtualCameraBase>();
}

void ManagedCamera::Awake() {
    if (!virtualCameraBase) {
        // Virtual, so a subclass also fills its own typed field here.
        Reset();
    }
    if (CameraManager* manager = CameraManager::Instance()) {
        manager->AddManagedCamera(this);
    }
    if (stayActivate) {
        // The flag starts out true, so without the forced call the hook and SetActive would be
        // skipped.
        Activate(true);
    } else {
        Deactivate();
    }
    if (canopy::VirtualCameraBase* v = VirtualCameraBase()) {
        v->SetPriority(-1);
    } else {
        canopy::Log::Error("[CameraManager] Managed camera {} has no virtual camera", name());
    }
    // Comes last, so the switch-off and the priority above are already in place when the
    // transition starts.
    if (setCurrentAtAwake) {
        Transition();
    }
}

void ManagedCamera::OnDestroy() {
    // Instance() could create a manager just to remove a camera from it.
    if (CameraManager* manager = CameraManager::Existing()) {
        manager->RemoveManagedCamera(this);
    }
}

void ManagedCamera::Activate(bool _awake) {
    if (!activate || _awake) {
        OnActivate();
        sceneObject().SetActive(true);
    }
    activate = true;
}

void ManagedCamera::Deactivate() {
    if (activate) {
        // The hook runs while the object is still active. With stayActivate the flag still drops
        // to false, so a later Activate(false) calls OnActivate again.
        OnDeactivate();
        if (!stayActivate) {
            sceneObject().SetActive(false);
        }
    }
    activate = false;
}

void ManagedCamera::Transition(Callback _callback) {
    CameraManager* manager = CameraManager::Instance();
    if (!manager) {
        return;
    }
    // If neither is set the manager logs an error and changes nothing, and the callback does not
    // run.
    const TransitionT* t = DefaultTransition() ? DefaultTransition() : manager->DefaultTransition();
    manager->Transition(this, t, std::move(_callback));
}

// As in the overloads below, without a manager the request is dropped together with its callback.
void ManagedCamera::Transition(const TransitionT* _transition, Callback _callback) {
    if (CameraManager* manager = CameraManager::Instance()) {
        manager->Transition(this, _transition, std::move(_callback));
    }
}

void ManagedCamera::Transition(float _duration, Callback _callback) {
    if (CameraManager* manager = CameraManager::Instance()) {
        manager->Transition(this, _duration, std::move(_callback));
    }
}

void ManagedCamera::Transition(float _duration, canopy::BlendStyle _style, Callback _callback) {
    if (CameraManager* manager = CameraManager::Instance()) {
        manager->Transition(this, _duration, _style, std::move(_callback));
    }
}

void ManagedCamera::Transition(float _duration, const canopy::AnimationCurve& _curve, Callback _callback) {
    if (CameraManager* manager = CameraManager::Instance()) {
        manager->Transition(this, _duration, _curve, std::move(_callback));
    }
}

void ManagedCamera::TransitionBySpeed(float _speed, Callback _callback) {
    if (CameraManager* manager = CameraManager::Instance()) {
        manager->TransitionBySpeed(this, _speed, std::move(_callback));
    }
}

// A float as second argument is the cap, and the blend is then EaseInOut; a style or curve in that
// place means no cap.
void ManagedCamera::TransitionBySpeed(float _speed, float _maxDuration, Callback _callback) {
    if (CameraManager* manager = CameraManager::Instance()) {
        manager->TransitionBySpeed(this, _speed, _maxDuration, std::move(_callback));
    }
}

void ManagedCamera::TransitionBySpeed(float _speed, canopy::BlendStyle _style, Callback _callback) {
    if (CameraManager* manager = CameraManager::Instance()) {
        manager->TransitionBySpeed(this, _speed, _style, std::move(_callback));
    }
}

void ManagedCamera::TransitionBySpeed(float _speed, float _maxDuration, canopy::BlendStyle _style,
                                      Callback _callback) {
    if (CameraManager* manager = CameraManager::Instance()) {
        manager->TransitionBySpeed(this, _speed, _maxDuration, _style, std::move(_callback));
    }
}

// With no cap a slow speed can give a very long blend: 200 units at speed 2 take 100.
void ManagedCamera::TransitionBySpeed(float _speed, const canopy::AnimationCurve& _curve,
                                      Callback _callback) {
    if (CameraManager* manager = CameraManager::Instance()) {
        manager->TransitionBySpeed(this, _speed, _curve, std::move(_callback));
    }
}

void ManagedCamera::TransitionBySpeed(float _speed, float _maxDuration, const canopy::AnimationCurve& _curve,
                                      Callback _callback) {
    if (CameraManager* manager = CameraManager::Instance()) {
        manager->TransitionBySpeed(this, _speed, _maxDuration, _curve, std::move(_callback));
    }
}

}  // namespace QuorvelTools::CameraManager
