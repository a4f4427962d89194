#pragma once

#include <string_view>

#include "platform/content/animation_curve.h"
#include "platform/content/serializable.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "quorvel_tools/camera_manager/managed_camera.h"
#include "quorvel_tools/camera_manager/shake.h"
#include "quorvel_tools/camera_manager/transition.h"

namespace QuorvelTools::CameraManager {

/// The camera manager's example screen. Its five handlers are bound to
/// buttons in content by name ("ButtonTransitionManagerCamera", "ButtonTransitionByIndex",
/// "ButtonTransitionById", "ButtonSkipTransition", "ButtonShake"); each one shows one way of
/// driving the cameras.
class CameraManagerExampleUI : public canopy::Behaviour {
    CANOPY_SERIALIZABLE(CameraManagerExampleUI);

public:
    /// The object name that ButtonTransitionById looks up: a camera of the example scene.
    static constexpr std::string_view kCameraName = "Mixing";
    static constexpr float kTransitionSpeed = 5.0f;  ///< units a second
    static constexpr float kSkipDuration = 0.1f;     ///< seconds left for a skipped blend

    /// Editor-set: the camera the first button goes to, and the transition the second button uses.
    ///@{
    canopy::Ref<ManagedCamera> managedCamera;
    canopy::Ref<::QuorvelTools::CameraManager::Transition> transitionOverride;
    ///@}
    /// Kept for the designer to try curves with; no handler reads it.
    canopy::AnimationCurve AnimationCurve = canopy::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    /// Editor-set: the shake the shake button plays.
    canopy::Ref<Shake> shake;

    /// To managedCamera with its default transition.
    void ButtonTransitionManagerCamera();
    /// To managed camera 1 with transitionOverride.
    void ButtonTransitionByIndex();
    /// At kTransitionSpeed to the camera named kCameraName.
    void ButtonTransitionById();
    /// Shortens the running blend to kSkipDuration.
    void ButtonSkipTransition();
    /// Plays the shake through the camera manager.
    void ButtonShake();
};

}  // namespace QuorvelTools::CameraManager
