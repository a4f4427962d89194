#pragma once

#include "platform/core/routine.h"
#include "quorvel_tools/menus/transitions/transition.h"

namespace QuorvelTools::Menus::Transitions {

/// A pause of `duration` seconds of game time (the time scale stretches it); it animates
/// nothing. A duration of 0 or less still waits for the next frame.
class Wait : public canopy::DataAssetOf<Wait, Transition> {
public:
    /// The Transition operations for a pause: Play waits, SetToFrom and SetToTo only stop a running play.
    ///@{
    void Play(Menu& menu, Callback callback) override;
    void SetToFrom(Menu& menu) override;
    void SetToTo(Menu& menu) override;
    ///@}

    /// The wait as a routine: `onEnd` after `duration` seconds of game time, at the earliest in the next
    /// frame.
    static canopy::Routine Waiting(float duration, Callback onEnd);

    /// Seconds of game time, editor-set.
    float duration = 0.25f;

private:
    CANOPY_SERIALIZABLE(Wait);
};

}  // namespace QuorvelTools::Menus::Transitions
