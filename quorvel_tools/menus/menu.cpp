/*
 * Drives a menu between hidden and shown. Show and Hide pick a transition, take an input block,
 * store the caller's callback and start playing; when the transition ends, ShowTransitionEnded or
 * HideTransitionEnded gives the block back, settles the state and reports the end. Without a
 * transition or a manager both fall back to the immediate forms, which do everything in one call.
 * One callback slot and one block flag serve both directions, so they belong to the transition
 * started last.
 */
#include "quorvel_tools/menus/menu.h"

#include <utility>

#include "platform/content/type_registry.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "quorvel_tools/menus/body.h"
#include "quorvel_tools/menus/menu_manager.h"
#include "quorvel_tools/menus/transitions/transition.h"

namespace QuorvelTools::Menus {

CANOPY_REGISTER_ENUM(Menu::States, {"NotInit", Menu::States::NotInit}, {"Hidden", Menu::States::Hidden},
                     {"Hide", Menu::States::Hide}, {"Shown", Menu::States::Shown},
                     {"Show", Menu::States::Show});

CANOPY_REGISTER_TYPE(Menu, "Menu") {
    type.Field("transitionIn", &Menu::transitionIn);
    type.Field("transitionOut", &Menu::transitionOut);
    type.Field("showAtInit", &Menu::showAtInit);
    type.Field("body", &Menu::body);
    type.Field("overrideGroup", &Menu::overrideGroup);
    type.Field("OnShowStartEvent", &Menu::OnShowStartEvent);
    type.Field("OnShowEndEvent", &Menu::OnShowEndEvent);
    type.Field("OnHideStartEvent", &Menu::OnHideStartEvent);
    type.Field("OnHideEndEvent", &Menu::OnHideEndEvent);
    type.Field("InInvisibleList", &Menu::InInvisibleList);
}

namespace {
// Argument-less forms for listeners bound in content (a button that opens or closes a screen).
bool RegisterMenuMethod(const char* name, void (*call)(Menu&)) {
    // The first lambda admits only Menu objects, and the static_cast in the second relies on that.
    return canopy::MethodTable::Add(
        name, [](const canopy::Object& o) { return dynamic_cast<const Menu*>(&o) != nullptr; },
        [call](canopy::Object& o) { call(static_cast<Menu&>(o)); });
}
// Initializing this constant is what performs the registrations; the chain stops at the first one
// that returns false. The bound Show and Hide use the default arguments, so they block input and
// choose the transition themselves.
[[maybe_unused]] const bool menuMethods =
    RegisterMenuMethod("Show", [](Menu& m) { m.Show(); }) &&
    RegisterMenuMethod("Hide", [](Menu& m) { m.Hide(); }) &&
    RegisterMenuMethod("ShowImmediately", [](Menu& m) { m.ShowImmediately(); }) &&
    RegisterMenuMethod("HideImmediately", [](Menu& m) { m.HideImmediately(); });

bool Present(const Transitions::Transition* t) {
    return t != nullptr;
}
}  // namespace

void Menu::Awake() {
    if (!sceneObject().GetComponentInParent<MenuManager>(true)) {
        canopy::Log::Error(
            "[Menus] The menu \"{}\" is not under a MenuManager: nothing initialises it and it cannot "
            "be shown through the manager",
            ID());
    }
}

MenuManager* Menu::Manager(const char* wanted) const {
    MenuManager* manager = MenuManager::Instance();
    if (!manager) {
        canopy::Log::Error("[Menus] The menu \"{}\" needs a MenuManager in the scene to {}", ID(), wanted);
    }
    return manager;
}

void Menu::SetInvisibleMode(bool value) {
    invisibleMode = value;
    // The group is optional: without one the mode is still recorded, but no alpha changes.
    if (canopy::CanvasGroup* group = overrideGroup.Get()) {
        group->SetAlpha(value ? 0.0f : 1.0f);
    }
}

void Menu::Initialize() {
    if (showAtInit) {
        // Does not close other menus, so several menus with showAtInit can start out shown
        // together.
        ShowImmediately({}, false);
        return;
    }
    // A menu that starts hidden runs no hide hooks or events.
    state = States::Hidden;
    sceneObject().SetActive(false);
}

void Menu::ShowEnd(const Callback& callback) {
    if (callback) {
        callback();
    }
    OnShowEnd();
    OnShowEndEvent.Invoke();
}

void Menu::HideEnd(const Callback& callback) {
    if (callback) {
        callback();
    }
    OnHideEnd();
    OnHideEndEvent.Invoke();
}

void Menu::ShowImmediately(Callback callback, bool closeShownMenus) {
    if (closeShownMenus) {
        if (MenuManager* manager = Manager("close the shown menus")) {
            manager->HideAllMenusImmediately();
        }
    }
    state = States::Shown;
    sceneObject().SetActive(true);
    OnShowStart();
    OnShowStartEvent.Invoke();
    ShowEnd(callback);
}

void Menu::HideImmediately(Callback callback) {
    state = States::Hidden;
    // The object is already inactive when the start hook runs, unlike in Hide, where that hook
    // runs while the menu is still visible.
    sceneObject().SetActive(false);
    OnHideStart();
    OnHideStartEvent.Invoke();
    HideEnd(callback);
}

void Menu::ReleaseLostBlock(MenuManager& manager) {
    // Example: Show takes a block, HideImmediately then sets Hidden without returning it, and the
    // next Show arrives with the flag still true. Giving the old block back first leaves this menu
    // holding one block, not two.
    if (blockHeld_) {
        blockHeld_ = false;
        manager.Unblock(false);
    }
}

void Menu::Show(Callback callback, bool closeShownMenus, Transitions::Transition* transition,
                bool autoBlock) {
    MenuManager* manager = Manager("show it");
    if (closeShownMenus && manager) {
        manager->HideAllMenus({});
    }
    // A menu in any state but Hidden keeps its state and plays no transition, but hooks, events
    // and callback still run, so a waiting caller goes on.
    if (state != States::Hidden) {
        OnShowStart();
        OnShowStartEvent.Invoke();
        ShowEnd(callback);
        return;
    }
    Transitions::Transition* chosen = Present(transition)           ? transition
                                      : Present(transitionIn.Get()) ? transitionIn.Get()
                                      : manager                     ? manager->TransitionIn()
                                                                    : nullptr;
    // A transition alone is not enough, since the block below needs the manager. The argument is
    // false because the other menus were dealt with above.
    if (!chosen || !manager) {
        ShowImmediately(std::move(callback), false);
        return;
    }
    state = States::Show;
    OnShowStart();
    OnShowStartEvent.Invoke();
    // Activated after the start hook and event, so a subclass can prepare the screen before it
    // appears; ShowImmediately activates first.
    sceneObject().SetActive(true);
    ReleaseLostBlock(*manager);
    if (autoBlock) {
        manager->Block();
        blockHeld_ = true;
    }
    // Stored before Play, so that it is in place even if the transition ends inside that call.
    transitionCallback_ = std::move(callback);
    // The callable holds a Ref, so a menu destroyed during the transition is skipped.
    chosen->Play(*this, [self = canopy::Ref<Menu>(this)] {
        if (Menu* menu = self.Get()) {
            menu->ShowTransitionEnded();
        }
    });
}

void Menu::ShowTransitionEnded() {
    // Taken out of the member before it is called: a callback that starts another transition on
    // this menu can then store its own without losing it. The explicit null is needed because a
    // moved-from std::function has no specified content.
    Callback callback = std::move(transitionCallback_);
    transitionCallback_ = nullptr;
    if (blockHeld_) {
        blockHeld_ = false;
        if (MenuManager* m = MenuManager::Instance()) {
            m->Unblock(false);
        }
    }
    // Set before the end is reported, so that a Hide called from the callback finds Shown and can
    // play its transition.
    state = States::Shown;
    ShowEnd(callback);
}

void Menu::Hide(Callback callback, Transitions::Transition* transition, bool autoBlock) {
    if (state != States::Shown) {
        OnHideStart();
        OnHideStartEvent.Invoke();
        HideEnd(callback);
        return;
    }
    MenuManager* manager = Manager("hide it");
    Transitions::Transition* chosen = Present(transition)            ? transition
                                      : Present(transitionOut.Get()) ? transitionOut.Get()
                                      : manager                      ? manager->TransitionOut()
                                                                     : nullptr;
    if (!chosen || !manager) {
        HideImmediately(std::move(callback));
        return;
    }
    state = States::Hide;
    OnHideStart();
    OnHideStartEvent.Invoke();
    ReleaseLostBlock(*manager);
    if (autoBlock) {
        manager->Block();
        blockHeld_ = true;
    }
    transitionCallback_ = std::move(callback);
    // Kept because the choice may have been the argument or the manager's default, and the end
    // must reset the body through the same transition.
    transitionUsed_ = canopy::Ref<Transitions::Transition>(chosen);
    chosen->Play(*this, [self = canopy::Ref<Menu>(this)] {
        if (Menu* menu = self.Get()) {
            menu->HideTransitionEnded();
        }
    });
}

void Menu::HideTransitionEnded() {
    Callback callback = std::move(transitionCallback_);
    transitionCallback_ = nullptr;
    const canopy::Ref<Transitions::Transition> used = std::exchange(transitionUsed_, {});
    state = States::Hidden;
    // Deactivated before the body is reset, so that its jump back to the start values is not seen.
    sceneObject().SetActive(false);
    // The body goes back to the start values, ready for the next show.
    if (Transitions::Transition* t = used.Get()) {
        t->SetToFrom(*this);
    }
    // Given back before HideEnd, so the callback, hook and event run without this menu's block.
    if (blockHeld_) {
        blockHeld_ = false;
        if (MenuManager* m = MenuManager::Instance()) {
            m->Unblock(false);
        }
    }
    HideEnd(callback);
}

void Menu::OnDestroy() {
    // Its transition runs on the manager and may outlive it: the block would then be held for good.
    if (blockHeld_) {
        blockHeld_ = false;
        if (MenuManager* m = MenuManager::Instance()) {
            m->Unblock(false);
        }
    }
    Behaviour::OnDestroy();
}

}  // namespace QuorvelTools::Menus
