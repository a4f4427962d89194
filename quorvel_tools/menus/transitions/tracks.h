#pragma once
// The properties the timed transitions drive, as tracks for timed_play.h. A track's `V` is a value
// type when it holds the builder's own arguments (Fade, Move, Scale), or a const reference into the
// asset's property record when the play reads the record live (MoveAndFade, Pop). Each checks that
// its target is still alive before it writes.

#include <algorithm>
#include <type_traits>

#include "platform/core/rect_transform.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"
#include "platform/math/vector2.h"
#include "platform/ui/canvas_group.h"

namespace QuorvelTools::Menus::Transitions::Detail {

/// `v` in units of the rectangle's own width (x) and height (y).
[[nodiscard]] canopy::Vector2 InUnitsOf(const canopy::RectTransform& rect, canopy::Vector2 v);

/// A value of `Target` set through `Set`, from `from` to `to`. With `kClampFactor` the factor is held
/// to 0..1, so a curve never pushes the value past either end; without it curves may overshoot.
template <class Target, class V, auto Set, bool kClampFactor>
struct ValueTrack {
    canopy::Ref<Target> target;
    V from;
    V to;

    void Show(const std::remove_cvref_t<V>& value) const {
        if (Target* t = target.Get()) {
            (t->*Set)(value);
        }
    }
    void Begin() { Show(from); }
    void At(float f) { Show(from + (to - from) * (kClampFactor ? std::clamp(f, 0.0f, 1.0f) : f)); }
    void End() { Show(to); }
};

/// The group's alpha, never past either end.
template <class V>
using AlphaTrack = ValueTrack<canopy::CanvasGroup, V, &canopy::CanvasGroup::SetAlpha, true>;
/// The transform's local scale; curves may overshoot.
template <class V>
using ScaleTrack = ValueTrack<canopy::Transform, V, &canopy::Transform::SetLocalScale, false>;

/// The rectangle's anchored position, `from` and `to` in units of its size; curves may overshoot.
template <class V>
struct PositionTrack {
    canopy::Ref<canopy::RectTransform> rect;
    V from;
    V to;
    /// MoveAndFade puts the rectangle back on the canvas plane when it starts.
    bool zeroDepth = false;
    canopy::Vector2 startPosition{};
    canopy::Vector2 endPosition{};

    /// The size is read once: a rectangle resized during the play keeps these positions.
    void Begin() {
        if (canopy::RectTransform* r = rect.Get()) {
            startPosition = InUnitsOf(*r, from);
            endPosition = InUnitsOf(*r, to);
            r->SetAnchoredPosition(startPosition);
            canopy::Vector3 local = r->localPosition();
            if (zeroDepth && local.z != 0.0f) {
                local.z = 0.0f;
                r->SetLocalPosition(local);
            }
        }
    }
    void At(float f) {
        if (canopy::RectTransform* r = rect.Get()) {
            r->SetAnchoredPosition(startPosition + (endPosition - startPosition) * f);
        }
    }
    void End() {
        if (canopy::RectTransform* r = rect.Get()) {
            r->SetAnchoredPosition(endPosition);
        }
    }
};

}  // namespace QuorvelTools::Menus::Transitions::Detail
