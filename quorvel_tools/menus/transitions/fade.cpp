/*
 * Fades a menu through the alpha of its body's canvas group. Play hands a routine to the menu
 * manager, while SetToFrom and SetToTo jump straight to one end.
 */
#include "quorvel_tools/menus/transitions/fade.h"

#include "platform/content/type_registry.h"
#include "quorvel_tools/menus/menu_manager.h"
#include "quorvel_tools/menus/transitions/body_parts.h"
#include "quorvel_tools/menus/transitions/timed_play.h"
#include "quorvel_tools/menus/transitions/tracks.h"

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
    return Detail::PlayTrack(Detail::AlphaTrack<float>{std::move(group), from, to}, duration,
                             std::move(curve), std::move(onEnd));
}

void Fade::Play(Menu& menu, Callback callback) {
    canopy::CanvasGroup* group = Detail::GroupOf(menu, "Fade");
    MenuManager* manager = Detail::ManagerFor(menu, "Fade");
    // Both lookups come before this test, so a missing group and a missing manager are each
    // logged. The callback still runs, or whoever waits for the fade would wait forever.
    if (!group || !manager) {
        Detail::EndAtOnce(callback);
        return;
    }
    manager->PlayTransition(
        menu, [&] { return Fading(group, _duration, _fromAlpha, _toAlpha, _curve, std::move(callback)); });
}

void Fade::SetToFrom(Menu& menu) {
    // Stopped first, or a fade still running could write its own alpha over this one on a later
    // frame. With the default fields this method sets 0 and SetToTo sets 1.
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
