/*
 * Animates the local scale of a menu's body between two editor-set vectors. Play finds the body's
 * transform and the manager, then starts the single track built by Scaling; SetToFrom and SetToTo
 * stop the running transition and write an end value directly.
 */
#include "quorvel_tools/menus/transitions/scale.h"

#include "platform/content/type_registry.h"
#include "quorvel_tools/menus/menu_manager.h"
#include "quorvel_tools/menus/transitions/body_parts.h"
#include "quorvel_tools/menus/transitions/timed_play.h"
#include "quorvel_tools/menus/transitions/tracks.h"

namespace QuorvelTools::Menus::Transitions {

CANOPY_REGISTER_TYPE(Scale, "Scale") {
    type.Base<Transition>();
    type.Field("_duration", &Scale::_duration);
    type.Field("_curve", &Scale::_curve);
    type.Field("_from", &Scale::_from);
    type.Field("_to", &Scale::_to);
}

// The values are taken by copy, so editing the asset changes the next play and not the running
// one. From 1 to 2, a factor of 0.5 shows 1.5 and a factor of 1.2 shows 2.2.
canopy::Routine Scale::Scaling(canopy::Ref<canopy::Transform> transform, float duration, canopy::Vector3 from,
                               canopy::Vector3 to, canopy::AnimationCurve curve, Callback onEnd) {
    return Detail::PlayTrack(Detail::ScaleTrack<canopy::Vector3>{std::move(transform), from, to}, duration,
                             std::move(curve), std::move(onEnd));
}

void Scale::Play(Menu& menu, Callback callback) {
    canopy::Transform* t = Detail::BodyTransformOf(menu, "Scale");
    MenuManager* manager = Detail::ManagerFor(menu, "Scale");
    if (!t || !manager) {
        Detail::EndAtOnce(callback);
        return;
    }
    manager->PlayTransition(menu,
                            [&] { return Scaling(t, _duration, _from, _to, _curve, std::move(callback)); });
}

void Scale::SetToFrom(Menu& menu) {
    // Stopping comes first so that no later step of a play replaces the value.
    Detail::Stop(menu);
    if (canopy::Transform* t = Detail::BodyTransformOf(menu, "Scale")) {
        t->SetLocalScale(_from);
    }
}

void Scale::SetToTo(Menu& menu) {
    Detail::Stop(menu);
    if (canopy::Transform* t = Detail::BodyTransformOf(menu, "Scale")) {
        t->SetLocalScale(_to);
    }
}

}  // namespace QuorvelTools::Menus::Transitions
