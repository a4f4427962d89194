#include "quorvel_tools/menus/transitions/fade.h"

#include <algorithm>

#include "quorvel_tools/menus/menu_manager.h"
#include "quorvel_tools/menus/transitions/body_parts.h"

namespace QuorvelTools::Menus::Transitions {

CANOPY_REGISTER_TYPE(Fade, "Fade") {
    type.Base<Transition>();
    type.Field("_duration", &Fade::_duration);
    type.Field("_fromAlpha", &Fade::_fromAlpha);
    type.Field("_toAlpha", &Fade::_toAlpha);
    type.Field("_curve", &Fade::_curve);
}

canopy::Routine Fade::Fading(canopy::Ref<canopy::CanvasGroup> group, float duration, float from, float to,
                             canopy::AnimationCurve curve, Callback onEnd) {
    auto set = [&group](float alpha) {
        if (canopy::CanvasGroup* g = group.Get()) {
            g->SetAlpha(alpha);
        }
    };
    const double start = Detail::Now();
    set(from);
    for (;;) {
        const double now = Detail::Now();
        if (now < start + duration - Detail::kTimeEpsilon) {
            const float t = static_cast<float>((now - start) / duration);
            const float f = std::clamp(Detail::Factor(curve, t), 0.0f, 1.0f);
            set(from + (to - from) * f);
            co_await canopy::NextFrame{};
        } else {
            set(to);
            if (onEnd) {
                onEnd();
            }
            co_return;
        }
    }
}

void Fade::Play(Menu& menu, Callback callback) {
    canopy::CanvasGroup* group = Detail::GroupOf(menu, "Fade");
    MenuManager* manager = Detail::ManagerFor(menu, "Fade");
    if (!group || !manager) {
        Detail::EndAtOnce(callback);
        return;
    }
    manager->PlayTransition(menu,
                            Fading(group, _duration, _fromAlpha, _toAlpha, _curve, std::move(callback)));
}

void Fade::SetToFrom(Menu& menu) {
    Detail::Stop(menu);
    if (canopy::CanvasGroup* group = Detail::GroupOf(menu, "Fade")) {
        group->SetAlpha(_fromAlpha);
    }
}

void Fade::SetToTo(Menu& menu) {
    Detail::Stop(menu);
    if (canopy::CanvasGroup* group = Detail::GroupOf(menu, "Fade")) {
        group->SetAlpha(_toAlpha);
    }
}

}  // namespace QuorvelTools::Menus::Transitions
