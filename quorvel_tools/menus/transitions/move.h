#pragma once

#include "platform/content/animation_curve.h"
#include "platform/core/rect_transform.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/math/vector2.h"
#include "quorvel_tools/menus/transitions/transition.h"

namespace QuorvelTools::Menus::Transitions {

/// The anchored position of the body's rectangle from `_from` to `_to`, both in units of the
/// rectangle's own size (read when the play starts), in real time. Curves may overshoot.
class Move : public canopy::DataAssetOf<Move, Transition> {
public:
    /// The Transition operations for a move (see Transition).
    ///@{
    void Play(Menu& menu, Callback callback) override;
    void SetToFrom(Menu& menu) override;
    void SetToTo(Menu& menu) override;
    ///@}

    /// The move as a routine on `rect`, which the menu manager runs.
    static canopy::Routine Moving(canopy::Ref<canopy::RectTransform> rect, float duration,
                                  canopy::Vector2 from, canopy::Vector2 to, canopy::AnimationCurve curve,
                                  Callback onEnd);

    /// Seconds of real time, editor-set.
    float _duration = 0.25f;
    /// The curve of the factor, editor-set; linear without keys.
    canopy::AnimationCurve _curve;
    /// Editor-set: the start and end positions, in units of the rectangle's own size.
    ///@{
    canopy::Vector2 _from{0.0f, 0.0f};
    canopy::Vector2 _to{0.0f, 0.0f};
    ///@}

private:
    CANOPY_SERIALIZABLE(Move);
};

}  // namespace QuorvelTools::Menus::Transitions
