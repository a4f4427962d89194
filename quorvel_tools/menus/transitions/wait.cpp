/*
 * Delays a menu's callback without touching its body, so Play needs only the manager.
 */
#include "quorvel_tools/menus/transitions/wait.h"

#include "platform/content/type_registry.h"
#include "quorvel_tools/menus/menu_manager.h"
#include "quorvel_tools/menus/transitions/body_parts.h"

namespace QuorvelTools::Menus::Transitions {

CANOPY_REGISTER_TYPE(Wait, "Wait") {
    type.Base<Transition>();
    type.Field("duration", &Wait::duration);
}

canopy::Routine Wait::Waiting(float duration, Callback onEnd) {
    // The routine holds its own copy of the duration, so an edit does not alter a running wait; if
    // it is stopped here, it never reaches onEnd.
    co_await canopy::Seconds{duration};
    if (onEnd) {
        onEnd();
    }
}

void Wait::Play(Menu& menu, Callback callback) {
    MenuManager* manager = Detail::ManagerFor(menu, "Wait");
    if (!manager) {
        Detail::EndAtOnce(callback);
        return;
    }
    manager->PlayTransition(menu, [&] { return Waiting(duration, std::move(callback)); });
}

void Wait::SetToFrom(Menu& menu) {
    Detail::Stop(menu);
}

void Wait::SetToTo(Menu& menu) {
    Detail::Stop(menu);
}

}  // namespace QuorvelTools::Menus::Transitions
