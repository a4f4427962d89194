#include "quorvel_tools/menus/transitions/pop.h"

#include <algorithm>

#include "platform/core/ref.h"
#include "platform/core/transform.h"
#include "quorvel_tools/menus/body.h"
#include "quorvel_tools/menus/menu.h"
#include "quorvel_tools/menus/menu_manager.h"
#include "quorvel_tools/menus/transitions/body_parts.h"

namespace QuorvelTools::Menus::Transitions {

CANOPY_DESCRIBE_RECORD(Pop::PopProperties) {
    record.Field("FromAlpha", &PopProperties::FromAlpha)
        .Field("ToAlpha", &PopProperties::ToAlpha)
        .Field("FadeDelay", &PopProperties::FadeDelay)
        .Field("FadeDuration", &PopProperties::FadeDuration)
        .Field("FadeCurve", &PopProperties::FadeCurve)
        .Field("ScaleDelay", &PopProperties::ScaleDelay)
        .Field("ScaleDuration", &PopProperties::ScaleDuration)
        .Field("ScaleCurve", &PopProperties::ScaleCurve)
        .Field("FromScale", &PopProperties::FromScale)
        .Field("ToScale", &PopProperties::ToScale);
}

CANOPY_REGISTER_TYPE(Pop, "Pop") {
    type.Base<Transition>();
    type.Field("_popProperties", &Pop::_popProperties);
}

float Pop::PopProperties::TotalDuration() const {
    return std::max(FadeDelay + FadeDuration, ScaleDelay + ScaleDuration);
}

canopy::Routine Pop::Poping(Body& body, const PopProperties& properties, Callback onEnd) {
    const PopProperties& p = properties;
    const canopy::Ref<canopy::CanvasGroup> group(body.CanvasGroup());
    const canopy::Ref<canopy::Transform> transform(&body.transform());
    const double start = Detail::Now();
    const double fadeStart = start + p.FadeDelay;
    const double scaleStart = start + p.ScaleDelay;
    auto setAlpha = [&group](float a) {
        if (canopy::CanvasGroup* g = group.Get()) {
            g->SetAlpha(a);
        }
    };
    auto setScale = [&transform](canopy::Vector3 s) {
        if (canopy::Transform* t = transform.Get()) {
            t->SetLocalScale(s);
        }
    };
    setAlpha(p.FromAlpha);
    setScale(p.FromScale);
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
            if (now >= scaleStart - Detail::kTimeEpsilon) {
                if (now < scaleStart + p.ScaleDuration - Detail::kTimeEpsilon) {
                    const float t = static_cast<float>((now - scaleStart) / p.ScaleDuration);
                    const float f = Detail::Factor(p.ScaleCurve, t);
                    setScale(p.FromScale + (p.ToScale - p.FromScale) * f);
                } else {
                    setScale(p.ToScale);
                }
            }
            co_await canopy::NextFrame{};
        } else {
            setAlpha(p.ToAlpha);
            setScale(p.ToScale);
            if (onEnd) {
                onEnd();
            }
            co_return;
        }
    }
}

void Pop::Play(Menu& menu, Callback callback) {
    Body* body = Detail::BodyTransformOf(menu, "Pop") ? menu.Body() : nullptr;
    MenuManager* manager = Detail::ManagerFor(menu, "Pop");
    if (!body || !manager) {
        Detail::EndAtOnce(callback);
        return;
    }
    manager->PlayTransition(menu, Poping(*body, _popProperties, std::move(callback)));
}

void Pop::SetToFrom(Menu& menu) {
    Detail::Stop(menu);
    if (Body* body = menu.Body()) {
        body->transform().SetLocalScale(_popProperties.FromScale);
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
