/*
 * Slides and fades a menu's body together from one record of editor-set values. Play checks for a
 * body and a manager, then hands the manager the routine from MoveAndFading, in which
 * PlayTwoTracks drives both properties frame by frame. SetToFrom and SetToTo stop what runs on the
 * menu and write one end of the same record at once.
 */
#include "quorvel_tools/menus/transitions/move_and_fade.h"

#include <algorithm>

#include "platform/content/record.h"
#include "platform/content/type_registry.h"
#include "platform/core/rect_transform.h"
#include "platform/core/ref.h"
#include "quorvel_tools/menus/body.h"
#include "quorvel_tools/menus/menu.h"
#include "quorvel_tools/menus/menu_manager.h"
#include "quorvel_tools/menus/transitions/body_parts.h"
#include "quorvel_tools/menus/transitions/timed_play.h"
#include "quorvel_tools/menus/transitions/tracks.h"

namespace QuorvelTools::Menus::Transitions {

CANOPY_DESCRIBE_RECORD(MoveAndFade::MoveFadeProperties) {
    using R = MoveAndFade::MoveFadeProperties;
    record.Field("FromAlpha", &R::FromAlpha)
        .Field("ToAlpha", &R::ToAlpha)
        .Field("FadeDelay", &R::FadeDelay)
        .Field("FadeDuration", &R::FadeDuration)
        .Field("FadeCurve", &R::FadeCurve)
        .Field("MoveDelay", &R::MoveDelay)
        .Field("MoveDuration", &R::MoveDuration)
        .Field("MoveCurve", &R::MoveCurve)
        .Field("FromPosition", &R::FromPosition)
        .Field("ToPosition", &R::ToPosition);
}

CANOPY_REGISTER_TYPE(MoveAndFade, "MoveAndFade") {
    type.Base<Transition>();
    type.Field("_moveFadeProperties", &MoveAndFade::_moveFadeProperties);
}

// A fade of 0 + 0.25 s and a move of 0.1 + 0.25 s give 0.35. PlayTwoTracks works out the same
// maximum from its timings without calling this, so the two must change together.
float MoveAndFade::MoveFadeProperties::TotalDuration() const {
    return std::max(FadeDelay + FadeDuration, MoveDelay + MoveDuration);
}

// The tracks and timings keep references into `properties`, so pass a record that outlives the
// routine, never a temporary.
canopy::Routine MoveAndFade::MoveAndFading(Body& body, const MoveFadeProperties& properties, Callback onEnd) {
    const MoveFadeProperties& p = properties;
    return Detail::PlayTwoTracks(Detail::AlphaTrack<const float&>{body.CanvasGroup(), p.FromAlpha, p.ToAlpha},
                                 {p.FadeDelay, p.FadeDuration, p.FadeCurve},
                                 Detail::PositionTrack<const canopy::Vector2&>{
                                     body.RectTransform(), p.FromPosition, p.ToPosition, true},
                                 {p.MoveDelay, p.MoveDuration, p.MoveCurve}, std::move(onEnd));
}

void MoveAndFade::Play(Menu& menu, Callback callback) {
    Body* body = menu.Body();
    MenuManager* manager = Detail::ManagerFor(menu, "MoveAndFade");
    if (!body) {
        static_cast<void>(Detail::RectOf(menu, "MoveAndFade"));  // reports the missing body
    }
    if (!body || !manager) {
        Detail::EndAtOnce(callback);
        return;
    }
    // The lambda captures locals by reference and moves the callback out, so it may run only once
    // and only before this call returns.
    manager->PlayTransition(menu,
                            [&] { return MoveAndFading(*body, _moveFadeProperties, std::move(callback)); });
}

void MoveAndFade::SetToFrom(Menu& menu) {
    // Stopped first, or the running play would overwrite these values at its next step.
    Detail::Stop(menu);
    if (Body* body = menu.Body()) {
        if (canopy::RectTransform* r = body->RectTransform()) {
            // The position is scaled by the rectangle's size at this moment: (0, -1) on a
            // rectangle 300 high gives y = -300.
            r->SetAnchoredPosition(Detail::InUnitsOf(*r, _moveFadeProperties.FromPosition));
        }
        if (canopy::CanvasGroup* g = body->CanvasGroup()) {
            g->SetAlpha(_moveFadeProperties.FromAlpha);
        }
    }
}

void MoveAndFade::SetToTo(Menu& menu) {
    Detail::Stop(menu);
    if (Body* body = menu.Body()) {
        if (canopy::RectTransform* r = body->RectTransform()) {
            r->SetAnchoredPosition(Detail::InUnitsOf(*r, _moveFadeProperties.ToPosition));
        }
        if (canopy::CanvasGroup* g = body->CanvasGroup()) {
            g->SetAlpha(_moveFadeProperties.ToAlpha);
        }
    }
}

}  // namespace QuorvelTools::Menus::Transitions
