#pragma once

#include "platform/content/animation_curve.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/transform.h"
#include "platform/math/vector3.h"
#include "quorvel_tools/menus/transitions/transition.h"

namespace QuorvelTools::Menus::Transitions {

/// The local scale of the body's object from `_from` to `_to`, in real time. Curves may
/// overshoot.
class Scale : public canopy::DataAssetOf<Scale, Transition> {
public:
    /// The Transition operations for a scaling (see Transition).
    ///@{
    void Play(Menu& menu, Callback callback) override;
    void SetToFrom(Menu& menu) override;
    void SetToTo(Menu& menu) override;
    ///@}

    /// The scaling as a routine on `transform`, which the menu manager runs.
    static canopy::Routine Scaling(canopy::Ref<canopy::Transform> transform, float duration,
                                   canopy::Vector3 from, canopy::Vector3 to, canopy::AnimationCurve curve,
                                   Callback onEnd);

    /// Editor-set: seconds of real time, the curve of the factor (linear without keys), and the start and end
    /// scales.
    ///@{
    float _duration = 0.25f;
    canopy::AnimationCurve _curve;
    canopy::Vector3 _from{0.0f, 0.0f, 0.0f};
    canopy::Vector3 _to{0.0f, 0.0f, 0.0f};
    ///@}

private:
    CANOPY_SERIALIZABLE(Scale);
};

}  // namespace QuorvelTools::Menus::Transitions
