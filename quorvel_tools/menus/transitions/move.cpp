#include "quorvel_tools/menus/transitions/move.h"

#include "quorvel_tools/menus/menu_manager.h"
#include "quorvel_tools/menus/transitions/body_parts.h"

namespace QuorvelTools::Menus::Transitions {

CANOPY_REGISTER_TYPE(Move, "Move") {
    type.Base<Transition>();
    type.Field("_duration", &Move::_duration);
    type.Field("_curve", &Move::_curve);
    type.Field("_from", &Move::_from);
    type.Field("_to", &Move::_to);
}

namespace {
canopy::Vector2 InUnitsOf(const canopy::RectTransform& rect, canopy::Vector2 v) {
    const canopy::Vector2 size = rect.rect().size();
    return {v.x * size.x, v.y * size.y};
}
}  // namespace

canopy::Routine Move::Moving(canopy::Ref<canopy::RectTransform> rect, float duration, canopy::Vector2 from,
                             canopy::Vector2 to, canopy::AnimationCurve curve, Callback onEnd) {
    const double start = Detail::Now();
    canopy::Vector2 startPosition;
    canopy::Vector2 endPosition;
    // The size is read once: a rectangle resized during the play keeps these positions.
    if (canopy::RectTransform* r = rect.Get()) {
        startPosition = InUnitsOf(*r, from);
        endPosition = InUnitsOf(*r, to);
        r->SetAnchoredPosition(startPosition);
    }
    for (;;) {
        const double now = Detail::Now();
        canopy::RectTransform* r = rect.Get();
        if (now < start + duration - Detail::kTimeEpsilon) {
            const float f = Detail::Factor(curve, static_cast<float>((now - start) / duration));
            if (r) {
                r->SetAnchoredPosition(startPosition + (endPosition - startPosition) * f);
            }
            co_await canopy::NextFrame{};
        } else {
            if (r) {
                r->SetAnchoredPosition(endPosition);
            }
            if (onEnd) {
                onEnd();
            }
            co_return;
        }
    }
}

void Move::Play(Menu& menu, Callback callback) {
    canopy::RectTransform* rect = Detail::RectOf(menu, "Move");
    MenuManager* manager = Detail::ManagerFor(menu, "Move");
    if (!rect || !manager) {
        Detail::EndAtOnce(callback);
        return;
    }
    manager->PlayTransition(menu, Moving(rect, _duration, _from, _to, _curve, std::move(callback)));
}

void Move::SetToFrom(Menu& menu) {
    Detail::Stop(menu);
    if (canopy::RectTransform* rect = Detail::RectOf(menu, "Move")) {
        rect->SetAnchoredPosition(InUnitsOf(*rect, _from));
    }
}

void Move::SetToTo(Menu& menu) {
    Detail::Stop(menu);
    if (canopy::RectTransform* rect = Detail::RectOf(menu, "Move")) {
        rect->SetAnchoredPosition(InUnitsOf(*rect, _to));
    }
}

}  // namespace QuorvelTools::Menus::Transitions
