#pragma once

#include "platform/content/animation_curve.h"
#include "platform/content/serializable.h"
#include "platform/core/routine.h"
#include "platform/math/vector2.h"
#include "quorvel_tools/menus/transitions/transition.h"

namespace QuorvelTools::Menus {
class Body;
}  // namespace QuorvelTools::Menus

namespace QuorvelTools::Menus::Transitions {

/// Moves the body's rectangle and fades its group at once, each track on its own delay
/// and duration, in real time; the play lasts the longer track and ends with both at their end
/// values. The routine reads the asset's property record at every step (edits show in a running
/// play), so the asset must outlive its plays, as content assets do.
class MoveAndFade : public canopy::DataAssetOf<MoveAndFade, Transition> {
public:
    /// The editor-set values of a play: a fade track and a move track, each with its own delay, duration and
    /// curve.
    struct MoveFadeProperties {
        /// The alpha at the start and end, the fade's delay, duration and curve, the move's delay, duration
        /// and curve, and the start and end positions (in units of the rectangle's own size).
        ///@{
        float FromAlpha = 0.0f;
        float ToAlpha = 1.0f;
        float FadeDelay = 0.0f;
        float FadeDuration = 0.25f;
        canopy::AnimationCurve FadeCurve;
        float MoveDelay = 0.0f;
        float MoveDuration = 0.25f;
        canopy::AnimationCurve MoveCurve;
        canopy::Vector2 FromPosition{0.0f, 0.0f};
        canopy::Vector2 ToPosition{0.0f, 0.0f};
        ///@}

        /// The length of the play: the later of the two tracks' ends.
        [[nodiscard]] float TotalDuration() const;
        CANOPY_RECORD(MoveFadeProperties);
    };

    /// The Transition operations for a move and fade (see Transition).
    ///@{
    void Play(Menu& menu, Callback callback) override;
    void SetToFrom(Menu& menu) override;
    void SetToTo(Menu& menu) override;
    ///@}

    /// The play as a routine on `body`, which the menu manager runs.
    static canopy::Routine MoveAndFading(Body& body, const MoveFadeProperties& properties, Callback onEnd);

    /// Editor-set: the play's values.
    MoveFadeProperties _moveFadeProperties;

private:
    CANOPY_SERIALIZABLE(MoveAndFade);
};

}  // namespace QuorvelTools::Menus::Transitions
