#pragma once

#include "platform/camera/camera_blend_definition.h"
#include "platform/camera/virtual_camera_base.h"
#include "platform/content/animation_curve.h"
#include "platform/content/serializable.h"
#include "platform/core/behaviour.h"
#include "platform/core/log.h"
#include "platform/core/ref.h"
#include "quorvel_tools/camera_manager/transition.h"
#include "quorvel_tools/core/build_helpers/script_execution_order_attribute.h"

namespace QuorvelTools::CameraManager {

/// Sits next to one virtual camera, registers it with the camera manager when
/// created, switches its scene object on and off, and offers the manager's transitions with itself
/// as the target. It runs at execution order 90, after the components at the default order, so
/// that the objects it needs exist when it registers.
///
/// The subclasses differ only in the kind of virtual camera they expose.
class ManagedCamera : public canopy::Behaviour {
    CANOPY_SERIALIZABLE(ManagedCamera);
    using TransitionT = ::QuorvelTools::CameraManager::Transition;

public:
    QUORVEL_SCRIPT_EXECUTION_ORDER(90)

    /// Editor-set: the transition used when none is given (the manager's when empty), whether the camera
    /// counts as on, whether its object stays active when it is switched off, whether it becomes the current
    /// camera as it wakes, and the virtual camera it wraps.
    ///@{
    canopy::Ref<TransitionT> defaultTransition;
    bool activate = true;
    bool stayActivate = false;
    bool setCurrentAtAwake = false;
    canopy::Ref<canopy::VirtualCameraBase> virtualCameraBase;
    ///@}

    /// Read access to the fields above.
    ///@{
    [[nodiscard]] TransitionT* DefaultTransition() const { return defaultTransition.Get(); }
    [[nodiscard]] canopy::VirtualCameraBase* VirtualCameraBase() const { return virtualCameraBase.Get(); }
    ///@}

    /// Switches the camera on (its object active); _awake does so even when it counts as on.
    void Activate(bool _awake);
    /// Switches the camera off; its object goes inactive unless stayActivate.
    void Deactivate();

    /// To this camera with its own default transition, or the manager's when it has none.
    void Transition(Callback _callback = {});
    /// To this camera, with a transition given whole or made from a duration and a style or curve; by speed,
    /// the duration is the distance over _speed, at most _maxDuration (see CameraManager::Transition).
    ///@{
    void Transition(const TransitionT* _transition, Callback _callback);
    void Transition(float _duration, Callback _callback);
    void Transition(float _duration, canopy::BlendStyle _style, Callback _callback);
    void Transition(float _duration, const canopy::AnimationCurve& _curve, Callback _callback);
    void TransitionBySpeed(float _speed, Callback _callback);
    void TransitionBySpeed(float _speed, float _maxDuration, Callback _callback);
    void TransitionBySpeed(float _speed, canopy::BlendStyle _style, Callback _callback);
    void TransitionBySpeed(float _speed, float _maxDuration, canopy::BlendStyle _style, Callback _callback);
    void TransitionBySpeed(float _speed, const canopy::AnimationCurve& _curve, Callback _callback);
    void TransitionBySpeed(float _speed, float _maxDuration, const canopy::AnimationCurve& _curve,
                           Callback _callback);
    ///@}

    /// Fills virtualCameraBase from this object (what resetting in the editor does).
    virtual void Reset();

protected:
    /// Engine hooks: registers with the camera manager as it wakes (taking the current place when
    /// setCurrentAtAwake) and leaves it when destroyed.
    ///@{
    void Awake() override;
    void OnDestroy() override;
    ///@}
    /// Hooks for subclasses, called as the camera is switched on and off.
    ///@{
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    ///@}

    /// virtualCameraBase as kind K, or nullptr with an error naming `owner` when it is another kind.
    template <class K>
    [[nodiscard]] K* VirtualCameraAs(const char* owner) const {
        canopy::VirtualCameraBase* base = virtualCameraBase.Get();
        if (!base) {
            return nullptr;
        }
        K* typed = dynamic_cast<K*>(base);
        if (!typed) {
            canopy::Log::Error("[CameraManager] {} on {} wraps a virtual camera of another kind", owner,
                               name());
        }
        return typed;
    }
};

}  // namespace QuorvelTools::CameraManager
