/*
 * Slides a menu by the anchored position of its body's rectangle, not of the menu's own object.
 * Play hands the menu manager a routine from `_from` to `_to`; SetToFrom and SetToTo place the
 * body at one end without animating.
 */
#include "quorvel_tools/menus/transitions/move.h"

#include "platform/content/type_registry.h"
#include "quorvel_tools/menus/menu_manager.h"
#include "quorvel_tools/menus/transitions/body_parts.h"
#include "quorvel_tools/menus/transitions/timed_play.h"
#include "quorvel_tools/menus/transitions/tracks.h"

namespace QuorvelTools::Menus::Transitions {

CANOPY_REGISTER_TYPE(Move, "Move") {
    type.Base<Transition>();
    type.Field("_duration", &Move::_duration);
    type.Field("_curve", &Move::_curve);
    type.Field("_from", &Move::_from);
    type.Field("_to", &Move::_to);
}

canopy::Routine Move::Moving(canopy::Ref<canopy::RectTransform> rect, float duration, canopy::Vector2 from,
                             canopy::Vector2 to, canopy::AnimationCurve curve, Callback onEnd) {
    // The two ends go into the track as stored, together with the rectangle; no conversion happens
    // here.
    return Detail::PlayTrack(Detail::PositionTrack<canopy::Vector2>{std::move(rect), from, to}, duration,
                             std::move(curve), std::move(onEnd));
}

void Move::Play(Menu& menu, Callback callback) {
    canopy::RectTransform* rect = Detail::RectOf(menu, "Move");
    MenuManager* manager = Detail::ManagerFor(menu, "Move");
    if (!rect || !manager) {
        Detail::EndAtOnce(callback);
        return;
    }
    // The curve is passed by value, so a play under way keeps its own copy of the asset's
    // `_curve`.
    manager->PlayTransition(menu,
                            [&] { return Moving(rect, _duration, _from, _to, _curve, std::move(callback)); });
}

void Move::SetToFrom(Menu& menu) {
    Detail::Stop(menu);
    if (canopy::RectTransform* rect = Detail::RectOf(menu, "Move")) {
        // The stored position is not applied raw: InUnitsOf converts it for this rectangle first,
        // and SetToTo must do the same for both ends to agree.
        rect->SetAnchoredPosition(Detail::InUnitsOf(*rect, _from));
    }
}

void Move::SetToTo(Menu& menu) {
    Detail::Stop(menu);
    if (canopy::RectTransform* rect = Detail::RectOf(menu, "Move")) {
        rect->SetAnchoredPosition(Detail::InUnitsOf(*rect, _to));
    }
}

}  // namespace QuorvelTools::Menus::Transitions
