#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/camera/camera_blend_definition.h"
#include "platform/camera/camera_brain.h"
#include "platform/content/animation_curve.h"
#include "platform/content/serializable.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/math/vector3.h"
#include "quorvel_tools/camera_manager/shake.h"
#include "quorvel_tools/camera_manager/transition.h"
#include "quorvel_tools/core/design_patterns/singleton.h"

namespace QuorvelTools::CameraManager {

class ManagedCamera;

/// The small front of the virtual-camera system. Managed cameras register with it;
/// game code picks one by name or index and asks for a timed transition to it, optionally with a
/// callback when the blend is over. It also runs the camera shakes.
///
/// It sits on the rendering camera's object next to the Camera and the CameraBrain, is kept across
/// scene loads and is created on first use. That object is the scene's one rendering camera, so a
/// second manager (the reloaded scene's own rig) takes its whole object with it: its camera and
/// brain would otherwise draw the scene a second time and blend on their own, unseen. It is switched
/// off at once, so it never draws a frame before it goes. Its shake step runs right after the brain has
/// written the camera (from the brain's cameraUpdated event), or in its own LateUpdate without a brain.
class CameraManager : public Core::DesignPatterns::Singleton<CameraManager> {
    CANOPY_SERIALIZABLE(CameraManager);
    /// Member functions below take the names of these classes.
    using ManagedCameraT = ::QuorvelTools::CameraManager::ManagedCamera;
    using TransitionT = ::QuorvelTools::CameraManager::Transition;

public:
    /// How the singleton base treats this class: kept across loads, a second one ignored, created on first
    /// use, destroyed with its whole object.
    static constexpr Core::DesignPatterns::SingletonAttribute singletonAttribute{
        Core::DesignPatterns::DontDestroyOnLoadMode::Enable,
        Core::DesignPatterns::MultipleInstanceMode::Ignore, Core::DesignPatterns::AutoCreateMode::Enable,
        Core::DesignPatterns::DestroyMode::GameObject};

    /// The rendering camera and its brain, the transition used when none is given, the running transition (a
    /// copy the manager owns), the current camera, and the registered cameras in registration order.
    ///@{
    canopy::Ref<canopy::Camera> camera;
    canopy::Ref<canopy::CameraBrain> brain;
    canopy::Ref<TransitionT> defaultTransition;
    std::unique_ptr<TransitionT> currentTransition;
    canopy::Ref<ManagedCameraT> currentManagedCamera;
    std::vector<canopy::Ref<ManagedCameraT>> managedCameras;
    ///@}

    /// Read access to the fields above.
    ///@{
    [[nodiscard]] canopy::Camera* Camera() const { return camera.Get(); }
    [[nodiscard]] canopy::CameraBrain* Brain() const { return brain.Get(); }
    [[nodiscard]] TransitionT* DefaultTransition() const { return defaultTransition.Get(); }
    [[nodiscard]] ManagedCameraT* CurrentManagedCamera() const { return currentManagedCamera.Get(); }
    [[nodiscard]] const std::vector<canopy::Ref<ManagedCameraT>>& ManagedCamera() const {
        return managedCameras;
    }
    ///@}

    /// The registered camera on an object of this exact name, the latest registered among
    /// namesakes; nullptr and an error when there is none.
    [[nodiscard]] ManagedCameraT* GetManagedCamera(std::string_view _name) const;
    /// The camera at this place in registration order; nullptr and an error outside it.
    [[nodiscard]] ManagedCameraT* GetManagedCamera(int _index) const;
    /// Registration, done by each managed camera as it wakes and as it goes.
    ///@{
    void AddManagedCamera(ManagedCameraT* _camera);
    void RemoveManagedCamera(ManagedCameraT* _camera);
    ///@}

    /// Changes the length of the running transition, if any (see Transition::UpdateDuration).
    void UpdateCurrentTransitionDuration(float _duration,
                                         TransitionT::UpdateDurationTypes _updateDurationType);

    /// The core transition: plays a copy of _transition from the current camera to _managedCamera.
    /// A transition to the current camera does nothing (its callback never runs); one that starts
    /// while another runs drops the other's callback.
    ///@{
    void Transition(ManagedCameraT* _managedCamera, const TransitionT* _transition, Callback _callback);
    void Transition(ManagedCameraT* _managedCamera, float _duration, Callback _callback);
    void Transition(ManagedCameraT* _managedCamera, float _duration, canopy::BlendStyle _style,
                    Callback _callback);
    void Transition(ManagedCameraT* _managedCamera, float _duration, const canopy::AnimationCurve& _curve,
                    Callback _callback);
    ///@}
    /// The duration is the distance from the rendering camera to the target camera over _speed,
    /// at most _maxDuration (unlimited when not given).
    ///@{
    void TransitionBySpeed(ManagedCameraT* _managedCamera, float _speed, Callback _callback);
    void TransitionBySpeed(ManagedCameraT* _managedCamera, float _speed, float _maxDuration,
                           Callback _callback);
    void TransitionBySpeed(ManagedCameraT* _managedCamera, float _speed, canopy::BlendStyle _style,
                           Callback _callback);
    void TransitionBySpeed(ManagedCameraT* _managedCamera, float _speed, float _maxDuration,
                           canopy::BlendStyle _style, Callback _callback);
    void TransitionBySpeed(ManagedCameraT* _managedCamera, float _speed, const canopy::AnimationCurve& _curve,
                           Callback _callback);
    void TransitionBySpeed(ManagedCameraT* _managedCamera, float _speed, float _maxDuration,
                           const canopy::AnimationCurve& _curve, Callback _callback);
    ///@}

    /// Shakes. The list belongs to the current engine run; copies are freed when done.
    ///@{
    static Shake* ShakePlay(const Shake& _shake);
    static Shake* ShakePlay(Shake::SmoothTypes _smooth, Shake::NoiseTypes _noise, canopy::Vector3 _moveExtent,
                            canopy::Vector3 _rotateExtent, float _speed);
    static Shake* ShakePlay(Shake::SmoothTypes _smooth, Shake::NoiseTypes _noise, canopy::Vector3 _moveExtent,
                            canopy::Vector3 _rotateExtent, float _speed, float _duration);
    ///@}
    /// Stops every running shake (see Shake::Stop).
    static void ShakeStopAll(bool _immediate);
    /// The running shakes, oldest first.
    [[nodiscard]] static std::vector<std::unique_ptr<Shake>>& shakes();

    /// Fills camera and brain from this object (what resetting in the editor does).
    virtual void Reset();
    /// The per-frame shake step: multiplies the running shakes into the camera's view matrix and
    /// drops the ones that are done.
    virtual void UpdateShakes();

protected:
    /// The time a transition by speed takes to _managedCamera: the distance over _speed, at most
    /// _maxDuration.
    [[nodiscard]] float DurationFromSpeed(ManagedCameraT* _managedCamera, float _speed,
                                          float _maxDuration) const;

    /// Engine hooks: register with and subscribe to the brain on enable, drop on destroy.
    ///@{
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void OnInstantiate() override;
    void OnUninstantiate() override;
    ///@}

private:
    friend class ManagedCamera;
    /// The registered manager, without creating one (for cameras leaving during unloads).
    [[nodiscard]] static CameraManager* Existing() { return registered_.Get(); }
    void Subscribe();
    void Unsubscribe();

    /// The asset the transitions given by a duration are played from, made once and set for each.
    [[nodiscard]] TransitionT& MadeTransition();

    static inline canopy::Ref<CameraManager> registered_;
    std::unique_ptr<TransitionT> madeTransition_;
    int playing_ = 0;  // Play calls of the current transition under way (a callback may start another)
    canopy::Ref<canopy::CameraBrain> subscribedBrain_;
    canopy::ListenerToken brainListener_;
};

}  // namespace QuorvelTools::CameraManager
