/*
 * Turns an animator's state name and normalised time into a position and opacity for the hand and
 * a fill for its trail. LateUpdate asks Evaluate for one Placement a frame and copies it to
 * whichever of the two images is set. Evaluate keeps nothing between calls, so the pose depends
 * only on its arguments and the two end points.
 */
#include "game/menus/swipe_hand.h"

#include <algorithm>
#include <cmath>

#include "platform/content/type_registry.h"
#include "platform/core/rect_transform.h"

namespace Menus {

namespace {
// Parts of one cycle: the finger lands, slides, rests at the end, then fades away.
constexpr float kLand = 0.15f;
constexpr float kSlideEnd = 0.7f;
constexpr float kFadeStart = 0.85f;

// Eases 0..1 onto 0..1 with no slope at either end, so the hand starts and stops softly.
float Smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}
}  // namespace

SwipeHand::Placement SwipeHand::Evaluate(const std::string& state, float normalizedTime) const {
    Placement p;
    canopy::Vector2 from;
    canopy::Vector2 to;
    if (state == "SwipeUp") {
        from = low;
        to = high;
    } else if (state == "SwipeDown") {
        from = high;
        to = low;
    } else {
        p.position = low;
        return p;
    }
    // Keeps only the fraction within the cycle: 2.425 becomes 0.425.
    const float t = normalizedTime - std::floor(normalizedTime);
    // At t = 0.425 the ratio is 0.275 / 0.55 = 0.5, halfway along; the clamp holds the hand still
    // before kLand and after kSlideEnd.
    const float slide = Smooth(std::clamp((t - kLand) / (kSlideEnd - kLand), 0.0f, 1.0f));
    p.position = from + (to - from) * slide;
    p.fill = slide;
    if (t < kLand) {
        p.alpha = t / kLand;
    } else if (t < kFadeStart) {
        p.alpha = 1.0f;
    } else {
        // At t = 0.925 this gives 1 - 0.075 / 0.15 = 0.5.
        p.alpha = 1.0f - (t - kFadeStart) / (1.0f - kFadeStart);
    }
    return p;
}

void SwipeHand::LateUpdate() {
    const canopy::Animator* a = animator.Get();
    if (!a) {
        return;
    }
    const Placement p = Evaluate(a->currentStateName(), a->currentNormalizedTime());
    if (canopy::Image* h = hand.Get()) {
        if (canopy::RectTransform* r = h->rectTransform()) {
            r->SetAnchoredPosition(p.position);
        }
        canopy::Color c = h->color();
        c.a = p.alpha;
        h->SetColor(c);
    }
    if (canopy::Image* tr = trail.Get()) {
        // The trail fills from where the finger landed: from the bottom for an upward swipe.
        tr->SetFillOrigin(a->currentStateName() == "SwipeDown" ? 1 : 0);
        tr->SetFillAmount(p.fill);
        canopy::Color c = tr->color();
        c.a = p.alpha * trailAlpha;
        tr->SetColor(c);
    }
}

CANOPY_REGISTER_TYPE(SwipeHand, "Menus.SwipeHand") {
    type.Field("animator", &SwipeHand::animator)
        .Field("hand", &SwipeHand::hand)
        .Field("trail", &SwipeHand::trail)
        .Field("low", &SwipeHand::low)
        .Field("high", &SwipeHand::high)
        .Field("trailAlpha", &SwipeHand::trailAlpha);
}

}  // namespace Menus
