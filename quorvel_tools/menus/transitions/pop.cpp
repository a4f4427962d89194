/*
 * Grows or shrinks a menu's body while fading it, with both tracks fed live from one editor-set
 * record. Play needs a body and a manager before it starts the routine from Poping; SetToFrom and
 * SetToTo stop the running transition and jump to one end of the record.
 */
#include "quorvel_tools/menus/transitions/pop.h"

#include <algorithm>

#include "platform/content/record.h"
#include "platform/content/type_registry.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"
#include "quorvel_tools/menus/body.h"
#include "quorvel_tools/menus/menu.h"
#include "quorvel_tools/menus/menu_manager.h"
#include "quorvel_tools/menus/transitions/body_parts.h"
#include "quorvel_tools/menus/transitions/timed_play.h"
#include "quorvel_tools/menus/transitions/tracks.h"

namespace QuorvelTools::Menus::Transitions {

CANOPY_DESCRIBE_RECORD(Pop::PopProperties) {
    using R = Pop::PopProperties;
    record.Field("FromAlpha", &R::FromAlpha)
        .Field("ToAlpha", &R::ToAlpha)
        .Field("FadeDelay", &R::FadeDelay)
        .Field("FadeDuration", &R::FadeDuration)
        .Field("FadeCurve", &R::FadeCurve)
        .Field("ScaleDelay", &R::ScaleDelay)
        .Field("ScaleDuration", &R::ScaleDuration)
        .Field("ScaleCurve", &R::ScaleCurve)
        .Field("FromScale", &R::FromScale)
        .Field("ToScale", &R::ToScale);
}

CANOPY_REGISTER_TYPE(Pop, "Pop") {
    type.Base<Transition>();
    type.Field("_popProperties", &Pop::_popProperties);
}

// A fade of 0.2 + 0.25 s outlasts a scaling of 0 + 0.3 s, so this gives 0.45; PlayTwoTracks holds
// the scale at its end value meanwhile.
float Pop::PopProperties::TotalDuration() const {
    return std::max(FadeDelay + FadeDuration, ScaleDelay + ScaleDuration);
}

canopy::Routine Pop::Poping(Body& body, const PopProperties& properties, Callback onEnd) {
    const PopProperties& p = properties;
    // The fade's factor is clamped and the scale's is not: from 0 to 1, a curve value of 1.1 shows
    // scale 1.1 but alpha 1.
    return Detail::PlayTwoTracks(
        Detail::AlphaTrack<const float&>{body.CanvasGroup(), p.FromAlpha, p.ToAlpha},
        {p.FadeDelay, p.FadeDuration, p.FadeCurve},
        Detail::ScaleTrack<const canopy::Vector3&>{&body.transform(), p.FromScale, p.ToScale},
        {p.ScaleDelay, p.ScaleDuration, p.ScaleCurve}, std::move(onEnd));
}

void Pop::Play(Menu& menu, Callback callback) {
    // The transform serves only as a test here; Poping takes the whole body because it needs the
    // canvas group too.
    Body* body = Detail::BodyTransformOf(menu, "Pop") ? menu.Body() : nullptr;
    MenuManager* manager = Detail::ManagerFor(menu, "Pop");
    if (!body || !manager) {
        Detail::EndAtOnce(callback);
        return;
    }
    manager->PlayTransition(menu, [&] { return Poping(*body, _popProperties, std::move(callback)); });
}

void Pop::SetToFrom(Menu& menu) {
    Detail::Stop(menu);
    if (Body* body = menu.Body()) {
        body->transform().SetLocalScale(_popProperties.FromScale);
        // The group is optional: without one the body is still scaled.
        if (canopy::CanvasGroup* g = body->CanvasGroup()) {
            g->SetAlpha(_popProperties.FromAlpha);
        }
    }
}

void Pop::SetToTo(Menu& menu) {
    Detail::Stop(menu);
    if (Body* body = menu.Body()) {
        body->transform().SetLocalScale(_popProperties.ToScale);
        if (canopy::CanvasGroup* g = body->CanvasGroup()) {
            g->SetAlpha(_popProperties.ToAlpha);
        }
    }
}

}  // namespace QuorvelTools::Menus::Transitions
