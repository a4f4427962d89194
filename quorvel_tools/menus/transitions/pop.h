#pragma once

#include "platform/content/animation_curve.h"
#include "platform/content/serializable.h"
#include "platform/core/routine.h"
#include "platform/math/vector3.h"
#include "quorvel_tools/menus/transitions/transition.h"

namespace QuorvelTools::Menus {
class Body;
}  // namespace QuorvelTools::Menus

namespace QuorvelTools::Menus::Transitions {

/// Scales the body's object and fades its group at once, each track on its own delay and
/// duration, in real time (see MoveAndFade for the shape of the play).
class Pop : public canopy::DataAssetOf<Pop, Transition> {
public:
    /// The editor-set values of a play: a fade track and a scale track, each with its own delay, duration and
    /// curve.
    struct PopProperties {
        /// The alpha at the start and end, the fade's delay, duration and curve, the scale's delay, duration
        /// and curve, and the start and end scales.
        ///@{
        float FromAlpha = 0.0f;
        float ToAlpha = 1.0f;
        float FadeDelay = 0.0f;
        float FadeDuration = 0.25f;
        canopy::AnimationCurve FadeCurve;
        float ScaleDelay = 0.0f;
        float ScaleDuration = 0.25f;
        canopy::AnimationCurve ScaleCurve;
        canopy::Vector3 FromScale{0.0f, 0.0f, 0.0f};
        canopy::Vector3 ToScale{1.0f, 1.0f, 1.0f};
        ///@}

        /// The length of the play: the later of the two tracks' ends.
        [[nodiscard]] float TotalDuration() const;
        CANOPY_RECORD(PopProperties);
    };

    /// The Transition operations for a pop (see Transition).
    ///@{
    void Play(Menu& menu, Callback callback) override;
    void SetToFrom(Menu& menu) override;
    void SetToTo(Menu& menu) override;
    ///@}

    /// The play as a routine on `body`, which the menu manager runs.
    static canopy::Routine Poping(Body& body, const PopProperties& properties, Callback onEnd);

    /// Editor-set: the play's values.
    PopProperties _popProperties;

private:
    CANOPY_SERIALIZABLE(Pop);
};

}  // namespace QuorvelTools::Menus::Transitions
