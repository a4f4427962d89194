/*
 * Keeps a scene's menus registered by name and in order, blocks input on request, and runs one
 * transition routine per menu. Awake fills the registry from the objects below the manager and
 * then builds the blocker, which Block and Unblock switch on and off. The group queries walk the
 * ordered list and return copies, which the hide methods loop over. Transitions go through
 * PlayTransition, which stops the menu's running routine before it starts the next.
 */
#include "quorvel_tools/menus/menu_manager.h"

#include <memory>
#include <utility>

#include "platform/content/type_registry.h"
#include "platform/core/log.h"
#include "platform/core/rect_transform.h"
#include "platform/core/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic_raycaster.h"
#include "platform/ui/image.h"
#include "quorvel_tools/menus/transitions/transition.h"

namespace QuorvelTools::Menus {

CANOPY_REGISTER_TYPE(MenuManager, "MenuManager") {
    type.Field("transitionIn", &MenuManager::transitionIn);
    type.Field("transitionOut", &MenuManager::transitionOut);
    type.Field("menuList", &MenuManager::menuList);
}

namespace {
// The constant exists for its initializer, which makes HideAllMenus callable by name. The first
// function accepts only a MenuManager, and the static_cast in the second relies on that.
[[maybe_unused]] const bool managerMethods = canopy::MethodTable::Add(
    "HideAllMenus", [](const canopy::Object& o) { return dynamic_cast<const MenuManager*>(&o) != nullptr; },
    [](canopy::Object& o) { static_cast<MenuManager&>(o).HideAllMenus(); });

// Goes depth first, an object before its children, all into the same vector. This becomes the
// registration order, and so decides which of two menus with one name is kept.
void CollectMenus(canopy::SceneObject& object, std::vector<Menu*>& out) {
    object.GetComponents(out);
    for (const auto& child : object.children()) {
        CollectMenus(*child, out);
    }
}
}  // namespace

void MenuManager::Awake() {
    Singleton::Awake();
    if (Instance() != this || registered_) {
        return;  // a second manager: the singleton destroys it with its object
    }
    registered_ = true;
    std::vector<Menu*> found;
    CollectMenus(sceneObject(), found);
    for (Menu* menu : found) {
        AddMenu(*menu);
    }
    BuildBlocker();
}

void MenuManager::BuildBlocker() {
    canopy::SceneObject& b = canopy::SceneObject::CreateUI("Blocker", &transform());
    auto& canvas = b.AddComponent<canopy::Canvas>();
    canvas.SetOverrideSorting(true);
    canvas.SetSortingOrder(kBlockerSortingOrder);
    b.AddComponent<canopy::GraphicRaycaster>();
    auto& image = b.AddComponent<canopy::Image>();
    image.SetColor({0.0f, 0.0f, 0.0f, 0.0f});
    b.SetActive(false);
    blocker = canopy::Ref<canopy::SceneObject>(&b);
}

void MenuManager::AddMenu(Menu& menu) {
    canopy::RectTransform* rect = menu.sceneObject().rectTransform();
    if (!rect) {
        canopy::Log::Error("[Menus] The menu \"{}\" is not on a UI rectangle and cannot be registered",
                           menu.ID());
        return;
    }
    // An entry whose menu is gone does not hold its name: the new menu takes it over. Adding the
    // same menu twice changes nothing; a different one is reported and initialized, but stays out
    // of both the map and the list.
    if (auto it = menusInDictionnary.find(menu.ID()); it != menusInDictionnary.end() && it->second) {
        if (it->second.Get() != &menu) {
            canopy::Log::Error(
                "[Menus] Two menus are named \"{}\": the second is not registered (menu names must be "
                "unique)",
                menu.ID());
            menu.Initialize();
        }
        return;
    }
    menusInDictionnary[menu.ID()] = canopy::Ref<Menu>(&menu);
    menusInList.emplace_back(&menu);
    (void)TransitionerOf(menu);
    rect->SetAnchoredPosition({0.0f, 0.0f});
    menu.Initialize();
}

void MenuManager::RemoveMenu(Menu& menu) {
    // The name alone is not enough: a refused duplicate has the same ID, and removing it must not
    // erase the menu that holds the name.
    if (auto it = menusInDictionnary.find(menu.ID());
        it != menusInDictionnary.end() && it->second.Get() == &menu) {
        menusInDictionnary.erase(it);
    }
    for (std::size_t i = 0; i < menusInList.size(); ++i) {
        if (menusInList[i].GetUnchecked() == &menu) {
            menusInList.erase(menusInList.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
}

Menu* MenuManager::GetMenu(std::string_view name) const {
    if (auto it = menusInDictionnary.find(std::string(name)); it != menusInDictionnary.end()) {
        if (Menu* menu = it->second.Get()) {
            return menu;
        }
    }
    canopy::Log::Error("Unable to find menu {}!", name);
    return nullptr;
}

std::vector<Menu*> MenuManager::MenusWhere(bool (Menu::*test)() const) const {
    std::vector<Menu*> out;
    for (const canopy::Ref<Menu>& ref : menusInList) {
        // References can outlive their menu in the list, so an empty one is skipped.
        if (Menu* menu = ref.Get(); menu && (menu->*test)()) {
            out.push_back(menu);
        }
    }
    return out;
}

std::vector<Menu*> MenuManager::DisplayedMenus() const {
    return MenusWhere(&Menu::IsDisplayed);
}

std::vector<Menu*> MenuManager::ShownOrAlmostMenus() const {
    return MenusWhere(&Menu::IsShownOrAlmost);
}

std::vector<Menu*> MenuManager::HiddenOrAlmostMenus() const {
    return MenusWhere(&Menu::IsHiddenOrAlmost);
}

std::vector<Menu*> MenuManager::InInvisibleModeMenus() const {
    std::vector<Menu*> out;
    for (const canopy::Ref<Menu>& ref : menusInList) {
        if (Menu* menu = ref.Get(); menu && menu->InInvisibleList) {
            out.push_back(menu);
        }
    }
    return out;
}

void MenuManager::SetInvisibleMode(bool value) {
    if (value == _invisibleMode) {
        return;
    }
    // Set before the loop, so a menu that asks the manager during its own switch sees the new
    // value.
    _invisibleMode = value;
    for (Menu* menu : InInvisibleModeMenus()) {
        menu->SetInvisibleMode(value);
    }
}

void MenuManager::HideAllMenusImmediately() {
    for (Menu* menu : ShownOrAlmostMenus()) {
        menu->HideImmediately({});
    }
}

void MenuManager::HideAllMenus(Callback callback) {
    const std::vector<Menu*> menus = ShownOrAlmostMenus();
    if (menus.empty()) {
        // Nothing to wait for: a callback held back here would never run.
        if (callback) {
            callback();
        }
        return;
    }
    // One counter and one callback shared by every menu's step; the callback runs once, after the
    // last step.
    struct HideAll {
        int remaining = 0;
        Callback callback;
    };
    auto state = std::make_shared<HideAll>();
    // Holds the full count before any Hide starts, in case one finishes at once: with three menus,
    // a first step that ends immediately leaves 2, not 0, and the callback keeps waiting.
    state->remaining = static_cast<int>(menus.size());
    state->callback = std::move(callback);
    const canopy::Ref<MenuManager> self(this);
    std::vector<canopy::Ref<Menu>> refs(menus.begin(), menus.end());
    for (const canopy::Ref<Menu>& ref : refs) {
        Menu* menu = ref.Get();
        if (!menu) {
            continue;
        }
        menu->Hide(
            [state] {
                if (--state->remaining <= 0 && state->callback) {
                    // Emptied before it runs, so the stored callback cannot be run a second time,
                    // even if it calls back into the menus.
                    Callback run = std::exchange(state->callback, {});
                    run();
                }
            },
            nullptr, true);
    }
}

void MenuManager::Block() {
    ++block;
    if (canopy::SceneObject* b = blocker.Get()) {
        b->SetActive(true);
    }
}

// After two Block calls, one Unblock leaves the count at 1 and the blocker active; the second
// brings it to 0 and turns the blocker off. An Unblock with nothing held gives -1, which is reset
// to 0 so that the next Block counts from 1.
void MenuManager::Unblock(bool force) {
    --block;
    if (block <= 0 || force) {
        block = 0;
        if (canopy::SceneObject* b = blocker.Get()) {
            b->SetActive(false);
        }
    }
}

// Creates the entry and its storage on first use. AddMenu calls it early, so a registered menu
// does not pay for the allocation at its first transition.
MenuManager::Transitioner& MenuManager::TransitionerOf(Menu& menu) {
    Transitioner& t = _transitioners[menu.GetInstanceID()];
    if (!t.frame) {
        t.frame = std::make_unique<canopy::RoutineFrame>(kTransitionFrameBytes);
    }
    return t;
}

canopy::RoutineFrame& MenuManager::TransitionFrame(Menu& menu) {
    return *TransitionerOf(menu).frame;
}

void MenuManager::PlayTransition(Menu& menu, canopy::Routine routine) {
    StopTransition(menu);
    // References into a std::map stay valid when entries are added, so `t` survives a first step
    // that starts a transition on another menu.
    Transitioner& t = TransitionerOf(menu);
    const canopy::RoutineHandle handle = StartRoutine(std::move(routine));
    // A routine that ended in its first step may have started a newer one for the same menu, which
    // is the one still running: only a routine still running is recorded.
    if (handle) {
        t.handle = handle;
    }
}

void MenuManager::StopTransition(Menu& menu) {
    const auto it = _transitioners.find(menu.GetInstanceID());
    if (it == _transitioners.end()) {
        return;
    }
    // The handle is cleared before the routine is stopped, so a nested call for the same menu
    // finds nothing left to stop.
    const canopy::RoutineHandle handle = std::exchange(it->second.handle, {});
    if (handle) {
        StopRoutine(handle);
    }
}

}  // namespace QuorvelTools::Menus
