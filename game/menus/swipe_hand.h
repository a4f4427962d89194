#pragma once
// SwipeHand: the tutorial screen's animated hand. It reads the swipe animator's state and moves the
// hand picture along the swipe that state names, once a cycle: the finger lands at the start, slides
// to the end while a trail fills behind it, rests, and fades out before the next cycle. "SwipeUp"
// runs from `low` to `high`, "SwipeDown" from `high` to `low`; any other state shows nothing.
//
// The animation controller has states and timing but samples no clips, so the motion lives here,
// driven by the state and its normalised time (game time, which the tutorial slows with the rest).

#include <string>

#include "platform/animation/animator.h"
#include "platform/content/serializable.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/math/vector2.h"
#include "platform/ui/image.h"

namespace Menus {

class SwipeHand : public canopy::Behaviour {
public:
    CANOPY_SERIALIZABLE(SwipeHand);

    canopy::Ref<canopy::Animator> animator;  // editor: the swipe animator (the screen's `animator`)
    canopy::Ref<canopy::Image> hand;         // editor: the hand picture, its pivot at the fingertip
    canopy::Ref<canopy::Image> trail;        // editor, optional: a vertical filled bar along the swipe
    canopy::Vector2 low{0.0f, -200.0f};      // fingertip at the bottom of the swipe (anchored position)
    canopy::Vector2 high{0.0f, 200.0f};      // fingertip at the top
    float trailAlpha = 0.45f;                // the trail's alpha when the hand is fully shown

    struct Placement {
        canopy::Vector2 position;
        float alpha = 0.0f;  // of the hand; 0 hides it
        float fill = 0.0f;   // of the trail, 0..1 of the way done
    };
    // Where the hand is in a state at a normalised time (the cycle repeats every 1).
    [[nodiscard]] Placement Evaluate(const std::string& state, float normalizedTime) const;

    void LateUpdate() override;
};

}  // namespace Menus
