#include "quorvel_tools/menus/transitions/move_and_fade.h"

#include <algorithm>

#include "platform/core/rect_transform.h"
#include "platform/core/ref.h"
#include "quorvel_tools/menus/body.h"
#include "quorvel_tools/menus/menu.h"
#include "quorvel_tools/menus/menu_manager.h"
#include "quorvel_tools/menus/transitions/body_parts.h"

namespace QuorvelTools::Menus::Transitions {

CANOPY_DESCRIBE_RECORD(MoveAndFade::MoveFadeProperties) {
    record.Field("FromAlpha", &MoveFadeProperties::FromAlpha)
        .Field("ToAlpha", &MoveFadeProperties::ToAlpha)
        .Field("FadeDelay", &MoveFadeProperties::FadeDelay)
        .Field("FadeDuration", &MoveFadeProperties::FadeDuration)
        .Field("FadeCurve", &MoveFadeProperties::FadeCurve)
        .Field("MoveDelay", &MoveFadeProperties::MoveDelay)
        .Field("MoveDuration", &MoveFadeProperties::MoveDuration)
        .Field("MoveCurve", &MoveFadeProperties::MoveCurve)
        .Field("FromPosition", &MoveFadeProperties::FromPosition)
        .Field("ToPosition", &MoveFadeProperties::ToPosition);
}

CANOPY_REGISTER_TYPE(MoveAndFade, "MoveAndFade") {
    type.Base<Transition>();
    type.Field("_moveFadeProperties", &MoveAndFade::_moveFadeProperties);
}

float MoveAndFade::MoveFadeProperties::TotalDuration() const {
    return std::max(FadeDelay + FadeDuration, MoveDelay + MoveDuration);
}

namespace {
canopy::Vector2 InUnitsOf(const canopy::RectTransform& rect, canopy::Vector2 v) {
    const canopy::Vector2 size = rect.rect().size();
    return {v.x * size.x, v.y * size.y};
}
}  // namespace

canopy::Routine MoveAndFade::MoveAndFading(Body& body, const MoveFadeProperties& properties, Callback onEnd) {
    const MoveFadeProperties& p = properties;
    const canopy::Ref<canopy::CanvasGroup> group(body.CanvasGroup());
    const canopy::Ref<canopy::RectTransform> rect(body.RectTransform());
    const double start = Detail::Now();
    const double fadeStart = start + p.FadeDelay;
    const double moveStart = start + p.MoveDelay;
    auto setAlpha = [&group](float a) {
        if (canopy::CanvasGroup* g = group.Get()) {
            g->SetAlpha(a);
        }
    };
    auto setPosition = [&rect](canopy::Vector2 v) {
        if (canopy::RectTransform* r = rect.Get()) {
            r->SetAnchoredPosition(v);
        }
    };
    setAlpha(p.FromAlpha);
    canopy::Vector2 startPosition;
    canopy::Vector2 endPosition;
    if (canopy::RectTransform* r = rect.Get()) {
        startPosition = InUnitsOf(*r, p.FromPosition);
        endPosition = InUnitsOf(*r, p.ToPosition);
        r->SetAnchoredPosition(startPosition);
        canopy::Vector3 local = r->localPosition();
        if (local.z != 0.0f) {
            local.z = 0.0f;
            r->SetLocalPosition(local);
        }
    }
    for (;;) {
        const double now = Detail::Now();
        if (now < start + p.TotalDuration() - Detail::kTimeEpsilon) {
            if (now >= fadeStart - Detail::kTimeEpsilon) {
                if (now < fadeStart + p.FadeDuration - Detail::kTimeEpsilon) {
                    const float t = static_cast<float>((now - fadeStart) / p.FadeDuration);
                    const float f = std::clamp(Detail::Factor(p.FadeCurve, t), 0.0f, 1.0f);
                    setAlpha(p.FromAlpha + (p.ToAlpha - p.FromAlpha) * f);
                } else {
                    setAlpha(p.ToAlpha);
                }
            }
            if (now >= moveStart - Detail::kTimeEpsilon) {
                if (now < moveStart + p.MoveDuration - Detail::kTimeEpsilon) {
                    const float t = static_cast<float>((now - moveStart) / p.MoveDuration);
                    const float f = Detail::Factor(p.MoveCurve, t);
                    setPosition(startPosition + (endPosition - startPosition) * f);
                } else {
                    setPosition(endPosition);
                }
            }
            co_await canopy::NextFrame{};
        } else {
            setAlpha(p.ToAlpha);
            setPosition(endPosition);
            if (onEnd) {
                onEnd();
            }
            co_return;
        }
    }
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
    manager->PlayTransition(menu, MoveAndFading(*body, _moveFadeProperties, std::move(callback)));
}

void MoveAndFade::SetToFrom(Menu& menu) {
    Detail::Stop(menu);
    if (Body* body = menu.Body()) {
        if (canopy::RectTransform* r = body->RectTransform()) {
            r->SetAnchoredPosition(InUnitsOf(*r, _moveFadeProperties.FromPosition));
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
            r->SetAnchoredPosition(InUnitsOf(*r, _moveFadeProperties.ToPosition));
        }
        if (canopy::CanvasGroup* g = body->CanvasGroup()) {
            g->SetAlpha(_moveFadeProperties.ToAlpha);
        }
    }
}

}  // namespace QuorvelTools::Menus::Transitions
