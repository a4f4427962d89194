/*
 * Looks up what a transition needs, in the menu or as the manager, and logs an error naming the
 * menu and the kind of transition when it is absent. The lookups then return nullptr, which
 * callers must test before they use the result; a play that gives up calls EndAtOnce.
 */
#include "quorvel_tools/menus/transitions/body_parts.h"

#include "platform/core/log.h"
#include "quorvel_tools/menus/body.h"
#include "quorvel_tools/menus/menu.h"
#include "quorvel_tools/menus/menu_manager.h"

namespace QuorvelTools::Menus::Transitions::Detail {
namespace {
Body* BodyOf(Menu& menu, const char* kind) {
    Body* body = menu.Body();
    if (!body) {
        canopy::Log::Error("[Menus] The menu \"{}\" has no body for its {} transition", menu.ID(), kind);
    }
    return body;
}
}  // namespace

canopy::CanvasGroup* GroupOf(Menu& menu, const char* kind) {
    Body* body = BodyOf(menu, kind);
    // BodyOf has already logged a missing body, so this reports only a body without a group: one
    // gap gives one error, not two.
    if (body && !body->CanvasGroup()) {
        canopy::Log::Error("[Menus] The body of the menu \"{}\" has no canvas group for its {} transition",
                           menu.ID(), kind);
    }
    return body ? body->CanvasGroup() : nullptr;
}

canopy::RectTransform* RectOf(Menu& menu, const char* kind) {
    Body* body = BodyOf(menu, kind);
    if (body && !body->RectTransform()) {
        canopy::Log::Error("[Menus] The body of the menu \"{}\" has no rectangle for its {} transition",
                           menu.ID(), kind);
    }
    return body ? body->RectTransform() : nullptr;
}

canopy::Transform* BodyTransformOf(Menu& menu, const char* kind) {
    Body* body = BodyOf(menu, kind);
    return body ? &body->transform() : nullptr;
}

MenuManager* ManagerFor(Menu& menu, const char* kind) {
    MenuManager* manager = MenuManager::Instance();
    if (!manager) {
        canopy::Log::Error("[Menus] The {} transition of the menu \"{}\" needs a MenuManager to run", kind,
                           menu.ID());
    }
    return manager;
}

void Stop(Menu& menu) {
    // Silent without a manager, unlike ManagerFor: the manager runs the transitions, so there is
    // none to stop.
    if (MenuManager* manager = MenuManager::Instance()) {
        manager->StopTransition(menu);
    }
}

void EndAtOnce(const Transition::Callback& callback) {
    // Calling an empty std::function throws, so a play without a callback is let through here.
    if (callback) {
        callback();
    }
}

}  // namespace QuorvelTools::Menus::Transitions::Detail
