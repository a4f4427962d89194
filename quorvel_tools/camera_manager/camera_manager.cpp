/*
 * Runs timed blends from one managed camera to another and layers shakes on the rendered view. The
 * Transition and TransitionBySpeed overloads turn their arguments into a transition asset and meet
 * in one core overload, which cuts the running blend, plays a copy and then records the target as
 * current. Shakes take a separate path: ShakePlay adds copies to a list held by the engine run,
 * and UpdateShakes folds them into the view matrix and drops the finished ones. The brain's event
 * drives that step while subscribed and LateUpdate otherwise, so the subscription has to follow
 * changes of brain.
 */
#include "quorvel_tools/camera_manager/camera_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/camera/virtual_camera_base.h"
#include "platform/content/type_registry.h"
#include "platform/core/engine.h"
#include "platform/core/engine_module.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "quorvel_tools/camera_manager/managed_camera.h"

namespace QuorvelTools::CameraManager {
namespace {

// The list of running shakes lives with the engine run rather than in a process-wide static, so
// that a new run (a test, a restart of the engine) never sees the shakes of an old one.
struct ShakeList : canopy::EngineModule {
    // Appended at the back, so index 0 is the oldest. Holding pointers keeps each Shake at its
    // address when the vector grows, which the raw pointers handed out by ShakePlay depend on.
    std::vector<std::unique_ptr<Shake>> shakes;
};

// As the cap in std::min this never beats a finite duration, so the overloads without a maximum
// can share the capped code.
constexpr float kUnlimited = std::numeric_limits<float>::infinity();

}  // namespace

CANOPY_REGISTER_TYPE(CameraManager, "CameraManager") {
    // Only the settings are registered; the running transition, the current camera and the camera
    // list are built up at run time.
    type.Field("camera", &CameraManager::camera)
        .Field("brain", &CameraManager::brain)
        .Field("defaultTransition", &CameraManager::defaultTransition);
}

// Overwrites both fields, even with null when a component is missing, whereas Awake fills only the
// empty ones and keeps what was set.
void CameraManager::Reset() {
    camera = GetComponent<canopy::Camera>();
    brain = GetComponent<canopy::CameraBrain>();
}

void CameraManager::Awake() {
    Singleton::Awake();
    if (Instance() != this) {
        // A second rig, destroyed whole at the end of the frame: off until then.
        sceneObject().SetActive(false);
        return;
    }
    if (!camera) {
        camera = GetComponent<canopy::Camera>();
    }
    if (!brain) {
        brain = GetComponent<canopy::CameraBrain>();
    }
    static_cast<void>(MadeTransition());  // made with the scene, not when the first blend starts
}

void CameraManager::OnDestroy() {
    Singleton::OnDestroy();
    // While this component is whole: the copy stops its routine on it as it goes.
    currentTransition.reset();
}

void CameraManager::OnInstantiate() {
    registered_ = this;
}

void CameraManager::OnUninstantiate() {
    registered_.Reset();
}

void CameraManager::OnEnable() {
    Subscribe();
}

// Without this the brain would go on calling UpdateShakes on a disabled manager.
void CameraManager::OnDisable() {
    Unsubscribe();
}

void CameraManager::Subscribe() {
    // LateUpdate comes through here repeatedly, so an unchanged brain must not be added again: two
    // listeners would apply the shake step twice per update. When the brain changes, the old
    // listener is removed before the new one is added.
    if (subscribedBrain_ == brain) {
        return;
    }
    Unsubscribe();
    if (canopy::CameraBrain* b = brain.Get()) {
        brainListener_ = b->cameraUpdated().Add(this, &CameraManager::UpdateShakes);
        subscribedBrain_ = b;
    }
}

void CameraManager::Unsubscribe() {
    if (canopy::CameraBrain* b = subscribedBrain_.Get()) {
        b->cameraUpdated().Remove(brainListener_);
    }
    // Cleared even when the old brain is already gone, so that LateUpdate falls back to running
    // the shakes itself.
    subscribedBrain_.Reset();
    brainListener_ = {};
}

void CameraManager::LateUpdate() {
    Subscribe();  // the brain may have been set or replaced since
    if (!subscribedBrain_) {
        UpdateShakes();
    }
}

CameraManager::ManagedCameraT* CameraManager::GetManagedCamera(std::string_view _name) const {
    for (auto it = managedCameras.rbegin(); it != managedCameras.rend(); ++it) {
        // Entries whose camera no longer resolves are skipped, so an older namesake can still be
        // found.
        if (ManagedCameraT* c = it->Get(); c && c->name() == _name) {
            return c;
        }
    }
    canopy::Log::Error("Unable to find camera {}!", _name);
    return nullptr;
}

CameraManager::ManagedCameraT* CameraManager::GetManagedCamera(int _index) const {
    if (_index < 0 || static_cast<std::size_t>(_index) >= managedCameras.size()) {
        canopy::Log::Error("Unable to find camera at index {}!", _index);
        return nullptr;
    }
    // Can be null without an error if the entry no longer resolves. An index is not a lasting id:
    // when the camera at 1 of three is removed, the one at 2 moves to 1.
    return managedCameras[static_cast<std::size_t>(_index)].Get();
}

// There is no check for duplicates: a camera added twice holds two entries, and
// RemoveManagedCamera erases one per call.
void CameraManager::AddManagedCamera(ManagedCameraT* _camera) {
    managedCameras.emplace_back(_camera);
}

void CameraManager::RemoveManagedCamera(ManagedCameraT* _camera) {
    const auto it =
        std::find_if(managedCameras.begin(), managedCameras.end(),
                     [&](const canopy::Ref<ManagedCameraT>& c) { return c.GetUnchecked() == _camera; });
    if (it != managedCameras.end()) {
        managedCameras.erase(it);
    }
}

void CameraManager::UpdateCurrentTransitionDuration(float _duration,
                                                    TransitionT::UpdateDurationTypes _updateDurationType) {
    // The copy stays held after its blend has ended, so a late call is still forwarded to it.
    if (currentTransition) {
        currentTransition->UpdateDuration(_duration, _updateDurationType);
    }
}

// Both refusals come before the Kill, so a refused request leaves the running blend and its
// callback alone. Null counts as a target too: it is refused only while there is no current
// camera.
void CameraManager::Transition(ManagedCameraT* _managedCamera, const TransitionT* _transition,
                               Callback _callback) {
    if (currentManagedCamera.Get() == _managedCamera) {
        return;
    }
    if (!_transition) {
        canopy::Log::Error("[CameraManager] No transition to play to camera {}",
                           _managedCamera ? _managedCamera->name() : std::string("none"));
        return;
    }
    if (currentTransition) {
        currentTransition->Kill(false);
    }
    // A copy that has played to its end is made again in its own storage; one cut short is dropped
    // (its callback with it), and one still inside its Play (a callback starting this one) is left
    // to that call.
    if (currentTransition && currentTransition->Over() && playing_ == 0) {
        currentTransition->Renew(*_transition);
    } else {
        currentTransition = canopy::Instantiate(*_transition);
    }
    const canopy::Ref<TransitionT> played(currentTransition.get());
    // A count rather than a flag: a nested call raises it from 1 to 2 and back to 1, so the outer
    // Play still counts as under way. While it is above zero a nested call makes a new object
    // instead of renewing, which lets the pointer comparison below tell the two apart.
    ++playing_;
    currentTransition->Play(currentManagedCamera.Get(), _managedCamera, std::move(_callback));
    --playing_;
    // A callback that Play ran at once may have started a transition of its own; that one's
    // camera is then the current one.
    if (played && currentTransition.get() == played.Get()) {
        // Set only after Play, which takes the previous camera as its starting point.
        currentManagedCamera = _managedCamera;
    }
}

void CameraManager::Transition(ManagedCameraT* _managedCamera, float _duration, Callback _callback) {
    Transition(_managedCamera, _duration, canopy::BlendStyle::EaseInOut, std::move(_callback));
}

void CameraManager::Transition(ManagedCameraT* _managedCamera, float _duration, canopy::BlendStyle _style,
                               Callback _callback) {
    // The same object serves every call, so duration, style and curve must all be set each time.
    // The core overload plays a copy, so these writes do not reach a blend already running.
    TransitionT& t = MadeTransition();
    t.duration = _duration;
    t.style = _style;
    // Clears a curve left behind by an earlier call of the curve overload.
    t.curve = canopy::AnimationCurve();
    Transition(_managedCamera, &t, std::move(_callback));
}

void CameraManager::Transition(ManagedCameraT* _managedCamera, float _duration,
                               const canopy::AnimationCurve& _curve, Callback _callback) {
    TransitionT& t = MadeTransition();
    t.duration = _duration;
    t.style = canopy::BlendStyle::Custom;
    t.curve = _curve;
    Transition(_managedCamera, &t, std::move(_callback));
}

CameraManager::TransitionT& CameraManager::MadeTransition() {
    if (!madeTransition_) {
        // These starting values are placeholders: the overloads that play it overwrite them first.
        madeTransition_ = TransitionT::Create(0.5f, canopy::BlendStyle::EaseInOut);
    }
    return *madeTransition_;
}

void CameraManager::TransitionBySpeed(ManagedCameraT* _managedCamera, float _speed, Callback _callback) {
    TransitionBySpeed(_managedCamera, _speed, kUnlimited, canopy::BlendStyle::EaseInOut,
                      std::move(_callback));
}

void CameraManager::TransitionBySpeed(ManagedCameraT* _managedCamera, float _speed, float _maxDuration,
                                      Callback _callback) {
    TransitionBySpeed(_managedCamera, _speed, _maxDuration, canopy::BlendStyle::EaseInOut,
                      std::move(_callback));
}

void CameraManager::TransitionBySpeed(ManagedCameraT* _managedCamera, float _speed, canopy::BlendStyle _style,
                                      Callback _callback) {
    TransitionBySpeed(_managedCamera, _speed, kUnlimited, _style, std::move(_callback));
}

void CameraManager::TransitionBySpeed(ManagedCameraT* _managedCamera, float _speed, float _maxDuration,
                                      canopy::BlendStyle _style, Callback _callback) {
    Transition(_managedCamera, DurationFromSpeed(_managedCamera, _speed, _maxDuration), _style,
               std::move(_callback));
}

void CameraManager::TransitionBySpeed(ManagedCameraT* _managedCamera, float _speed,
                                      const canopy::AnimationCurve& _curve, Callback _callback) {
    TransitionBySpeed(_managedCamera, _speed, kUnlimited, _curve, std::move(_callback));
}

void CameraManager::TransitionBySpeed(ManagedCameraT* _managedCamera, float _speed, float _maxDuration,
                                      const canopy::AnimationCurve& _curve, Callback _callback) {
    Transition(_managedCamera, DurationFromSpeed(_managedCamera, _speed, _maxDuration), _curve,
               std::move(_callback));
}

// Measures a straight line once, at the call, so later movement of either end does not change the
// duration. A target 12 units away at speed 4 gives 3; with a _maxDuration of 2 it gives 2.
float CameraManager::DurationFromSpeed(ManagedCameraT* _managedCamera, float _speed,
                                       float _maxDuration) const {
    // Written as a negation so that NaN is caught along with zero and negative speeds.
    if (!(_speed > 0.0f)) {
        // No speed gives a usable length: switch at once rather than blend forever.
        canopy::Log::Warning("[CameraManager] Transition speed {} is not positive: the camera cuts", _speed);
        return 0.0f;
    }
    const canopy::VirtualCameraBase* v = _managedCamera ? _managedCamera->VirtualCameraBase() : nullptr;
    if (!v) {
        return 0.0f;
    }
    const float distance = canopy::Vector3::Distance(v->transform().position(), transform().position());
    return std::min(distance / _speed, _maxDuration);
}

std::vector<std::unique_ptr<Shake>>& CameraManager::shakes() {
    return canopy::Engine::Current().Module<ShakeList>().shakes;
}

// The list owns the copy. The returned pointer is valid only until UpdateShakes finds the shake
// done and erases it, so callers must not keep it beyond that.
Shake* CameraManager::ShakePlay(const Shake& _shake) {
    // The manager runs the shakes; make sure there is one.
    (void)Instance();
    std::unique_ptr<Shake> copy = canopy::Instantiate(_shake);
    copy->Initialize();
    Shake* running = copy.get();
    shakes().push_back(std::move(copy));
    return running;
}

Shake* CameraManager::ShakePlay(Shake::SmoothTypes _smooth, Shake::NoiseTypes _noise,
                                canopy::Vector3 _moveExtent, canopy::Vector3 _rotateExtent, float _speed) {
    // The Shake made here is only a pattern; the pointer returned is to the running copy.
    return ShakePlay(*Shake::Create(_smooth, _noise, _moveExtent, _rotateExtent, _speed));
}

Shake* CameraManager::ShakePlay(Shake::SmoothTypes _smooth, Shake::NoiseTypes _noise,
                                canopy::Vector3 _moveExtent, canopy::Vector3 _rotateExtent, float _speed,
                                float _duration) {
    return ShakePlay(*Shake::Create(_smooth, _noise, _moveExtent, _rotateExtent, _speed, _duration));
}

void CameraManager::ShakeStopAll(bool _immediate) {
    for (const std::unique_ptr<Shake>& s : shakes()) {
        // Nothing is erased here: a stopped shake leaves the list in UpdateShakes, once IsDone
        // reports true.
        s->Stop(_immediate);
    }
}

void CameraManager::UpdateShakes() {
    std::vector<std::unique_ptr<Shake>>& list = shakes();
    if (list.empty()) {
        return;
    }
    canopy::Matrix4x4 m;
    canopy::Camera* cam = camera.Get();
    // Newest first, so that the oldest shake acts first on the view.
    for (std::size_t i = list.size(); i-- > 0;) {
        m = m * list[i]->ComputeMatrix();
        if (list[i]->IsDone()) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            if (cam) {
                // Once the list is empty, later calls return early and write nothing, so the last
                // shaken matrix has to be cleared here. If other shakes remain, the write at the
                // end sets a new one.
                cam->ResetWorldToCameraMatrix();
            }
        }
    }
    if (list.empty() || !cam) {
        return;
    }
    canopy::Matrix4x4 flipZ;
    flipZ.Set(2, 2, -1.0f);
    // Read from right to left: world space to this object's local space, then z negated, then the
    // shakes. It is rebuilt from the transform each time, so shakes do not pile up from one update
    // to the next.
    cam->SetWorldToCameraMatrix(m * flipZ * transform().worldToLocalMatrix());
}

}  // namespace QuorvelTools::CameraManager
