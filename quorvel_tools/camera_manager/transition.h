#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/camera/camera_blend_definition.h"
#include "platform/content/animation_curve.h"
#include "platform/content/serializable.h"
#include "platform/core/data_asset.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace QuorvelTools::CameraManager {

class CameraManager;
class ManagedCamera;

/// Callbacks of camera transitions take no argument; an empty one is skipped.
using Callback = std::function<void()>;

/// The length and shape of one switch between two managed cameras. Played, it sets the
/// brain's default blend, switches the outgoing camera off (priority -1) and the incoming one on
/// (priority 1), watches the blend on real time and calls its callback once when the time is up.
///
/// Assets are shared and never played: the camera manager plays a copy and keeps it as its current
/// transition. A copy takes the asset's duration, style and curve, never its run-time state.
class Transition : public canopy::DataAssetOf<Transition> {
    CANOPY_SERIALIZABLE(Transition);

public:
    /// Which changes UpdateDuration makes: any, only to a shorter remaining time, or only to a longer one.
    enum class UpdateDurationTypes : std::int32_t { Both = 0, Shorter = 1, Longer = 2 };

    Transition() = default;
    /// A copy takes the duration, style and curve; it is not playing.
    Transition(const Transition& other);
    Transition& operator=(const Transition&) = delete;
    /// A copy destroyed mid-blend stops watching it, so its routine never touches freed memory.
    ~Transition() override;

    /// A transition asset of this duration with a blend style or a custom curve.
    ///@{
    [[nodiscard]] static std::unique_ptr<Transition> Create(float _duration, canopy::BlendStyle _style);
    [[nodiscard]] static std::unique_ptr<Transition> Create(float _duration,
                                                            const canopy::AnimationCurve& _curve);
    ///@}

    /// A copy that has played to its end made again from `asset`, in its own storage: the asset's
    /// duration, style and curve, and no run-time state. A copy that is still blending is not renewed.
    void Renew(const Transition& asset);
    /// Whether the blend has run to its end (or never had two cameras to blend between).
    [[nodiscard]] bool Over() const { return progression >= 1.0f && !callbackEndBlend; }

    /// Blends from `_managedCameraOut` to `_managedCameraIn` (see the class); `_callback` runs once when the
    /// time is up.
    void Play(ManagedCamera* _managedCameraOut, ManagedCamera* _managedCameraIn, Callback _callback);
    /// Stops watching a blend that is not over; `_callback` runs the transition's callback now.
    void Kill(bool _callback);
    /// Changes the length of the blend the brain is running, keeping the share already done.
    void UpdateDuration(float _duration, UpdateDurationTypes _updateDurationType);

    /// Read access to the duration, style and curve below.
    ///@{
    [[nodiscard]] float Duration() const { return duration; }
    [[nodiscard]] canopy::BlendStyle Style() const { return style; }
    [[nodiscard]] const canopy::AnimationCurve& Curve() const { return curve; }
    ///@}

    /// Editor-set: the blend's length in seconds, its style, and the curve used with the custom style.
    ///@{
    float duration = 0.5f;
    canopy::BlendStyle style = canopy::BlendStyle::EaseInOut;
    canopy::AnimationCurve curve;
    ///@}
    /// Run-time state of a playing copy: the two cameras, the callback, and the routine that waits for the
    /// end.
    ///@{
    canopy::Ref<ManagedCamera> managedCameraOut;
    canopy::Ref<ManagedCamera> managedCameraIn;
    Callback callback;
    canopy::RoutineHandle callbackEndBlend;
    ///@}
    float progression = 0.0f;  ///< share of the blend time elapsed; 1 when over

private:
    canopy::Routine CallbackEndBlend(float _duration, Callback _callback);

    canopy::Ref<CameraManager> routineOwner_;  // the component the end-of-blend routine runs on
};

}  // namespace QuorvelTools::CameraManager
