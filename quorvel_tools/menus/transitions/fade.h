#pragma once

#include "platform/content/animation_curve.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/ui/canvas_group.h"
#include "quorvel_tools/menus/transitions/transition.h"

namespace QuorvelTools::Menus::Transitions {

/// The alpha of the body's group from `_fromAlpha` to `_toAlpha`, in real time. The curve's
/// factor is clamped to 0..1, so the alpha never passes either end.
class Fade : public canopy::DataAssetOf<Fade, Transition> {
public:
    /// The Transition operations for a fade (see Transition).
    ///@{
    void Play(Menu& menu, Callback callback) override;
    void SetToFrom(Menu& menu) override;
    void SetToTo(Menu& menu) override;
    ///@}

    /// The fade as a routine on `group`, which the menu manager runs.
    static canopy::Routine Fading(canopy::Ref<canopy::CanvasGroup> group, float duration, float from,
                                  float to, canopy::AnimationCurve curve, Callback onEnd);

    /// Editor-set: seconds of real time, the alpha at the start and at the end, and the curve of the factor
    /// (linear without keys).
    ///@{
    float _duration = 0.25f;
    float _fromAlpha = 0.0f;
    float _toAlpha = 1.0f;
    canopy::AnimationCurve _curve;
    ///@}

private:
    CANOPY_SERIALIZABLE(Fade);
};

}  // namespace QuorvelTools::Menus::Transitions
