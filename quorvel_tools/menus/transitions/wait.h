#pragma once

#include "platform/core/routine.h"
#include "quorvel_tools/menus/transitions/transition.h"

namespace QuorvelTools::Menus::Transitions {

/// A pause of `duration` seconds of game time (the time scale stretches it); it animates
/// nothing. A duration of 0 or less still waits for the next frame.
class Wait : public canopy::DataAssetOf<Wait, Transition> {
public:
    void Play(Menu& menu, Callback callback) override;
    void SetToFrom(Menu& menu) override;
    void SetToTo(Menu& menu) override;

    static canopy::Routine Waiting(float duration, Callback onEnd);

    float duration = 0.25f;

private:
    CANOPY_SERIALIZABLE(Wait);
};

}  // namespace QuorvelTools::Menus::Transitions
