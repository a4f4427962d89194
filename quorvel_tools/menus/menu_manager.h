#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/content/serializable.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "quorvel_tools/core/design_patterns/singleton.h"
#include "quorvel_tools/menus/menu.h"
#include "quorvel_tools/menus/menu_list.h"

namespace canopy {
class SceneObject;
}  // namespace canopy

namespace QuorvelTools::Menus {

namespace Transitions {
class Transition;
}  // namespace Transitions

/// The one owner of a scene's menus. When it is created it registers every Menu below
/// its object (inactive ones too, parents before children) and builds the input blocker: a child
/// "Blocker" with its own canvas above every other (sorting order 999999), a raycaster and a
/// transparent image over the whole screen, active exactly while blocks are held, so that no other
/// UI element receives a pointer meanwhile. It runs the menus' transitions as its own frame
/// routines, one per menu.
///
/// It lives in its scene only, is never created on demand, and a second one is destroyed with its
/// object.
class MenuManager : public Core::DesignPatterns::Singleton<MenuManager> {
public:
    /// How the singleton base treats this class: lives in its scene, a second one ignored and destroyed with
    /// its object, never created on demand.
    static constexpr Core::DesignPatterns::SingletonAttribute singletonAttribute{
        Core::DesignPatterns::DontDestroyOnLoadMode::Disable,
        Core::DesignPatterns::MultipleInstanceMode::Ignore, Core::DesignPatterns::AutoCreateMode::Disable,
        Core::DesignPatterns::DestroyMode::GameObject};
    /// The blocker's canvas sorting order, above any other canvas of the game.
    static constexpr int kBlockerSortingOrder = 999999;
    /// Called once a batch of menus is hidden; an empty one is skipped.
    using Callback = std::function<void()>;

    /// The registered menus by name and in registration order, the default transitions, the editor's named
    /// menus, and whether input is blocked.
    ///@{
    [[nodiscard]] const std::map<std::string, canopy::Ref<Menu>>& Menus() const { return menusInDictionnary; }
    [[nodiscard]] const std::vector<canopy::Ref<Menu>>& MenusAsList() const { return menusInList; }
    [[nodiscard]] Transitions::Transition* TransitionIn() const { return transitionIn.Get(); }
    [[nodiscard]] Transitions::Transition* TransitionOut() const { return transitionOut.Get(); }
    [[nodiscard]] const QuorvelTools::Menus::MenuList& MenuList() const { return menuList; }
    [[nodiscard]] QuorvelTools::Menus::MenuList& MenuList() { return menuList; }
    [[nodiscard]] bool IsBlocked() const { return block > 0; }
    ///@}
    /// The registered menus that are displayed, shown or showing, hidden or hiding, in registration order.
    ///@{
    [[nodiscard]] std::vector<Menu*> DisplayedMenus() const;
    [[nodiscard]] std::vector<Menu*> ShownOrAlmostMenus() const;
    [[nodiscard]] std::vector<Menu*> HiddenOrAlmostMenus() const;
    ///@}
    /// The invisible mode, handed to every menu in the invisible list when it changes.
    ///@{
    [[nodiscard]] bool InvisibleMode() const { return _invisibleMode; }
    void SetInvisibleMode(bool value);
    ///@}
    /// The input blocker (present once the manager has been created).
    [[nodiscard]] canopy::SceneObject* Blocker() const { return blocker.Get(); }
    /// The number of blocks held.
    [[nodiscard]] std::int32_t BlockCount() const { return block; }

    /// Logs "Unable to find menu NAME!" and returns nullptr when no menu has that name.
    [[nodiscard]] Menu* GetMenu(std::string_view name) const;
    /// The first registered menu of class T, or nullptr (silently).
    template <class T>
    [[nodiscard]] T* GetMenu() const {
        for (const canopy::Ref<Menu>& ref : menusInList) {
            if (auto* t = dynamic_cast<T*>(ref.Get())) {
                return t;
            }
        }
        return nullptr;
    }
    /// Registers or forgets a menu; a menu needs a UI rectangle, and a second menu of a registered name is
    /// refused with an error.
    ///@{
    void AddMenu(Menu& menu);
    void RemoveMenu(Menu& menu);
    ///@}

    /// Hides every shown or showing menu at once.
    void HideAllMenusImmediately();
    /// Hides every shown or showing menu through its transition; `callback` runs once when the last is
    /// hidden, at once when none is shown.
    void HideAllMenus(Callback callback = {});

    /// Input blocks, counted: the blocker is active while any is held; `force` releases them all.
    ///@{
    void Block();
    void Unblock(bool force = false);
    ///@}

    /// Stops the transition running on `menu`, starts `routine` (its first step runs here) and
    /// remembers it for the menu.
    void PlayTransition(Menu& menu, canopy::Routine routine);
    /// The same for the routine `make` returns, built in storage the manager keeps for the menu
    /// (made ready when the menu is registered): a transition started again allocates nothing.
    template <class Make>
    requires std::is_invocable_r_v<canopy::Routine, Make&>
    void PlayTransition(Menu& menu, Make&& make) {
        StopTransition(menu);
        canopy::Routine routine;
        {
            canopy::RoutineFrame::Scope scope(TransitionFrame(menu));
            routine = make();
        }
        PlayTransition(menu, std::move(routine));
    }
    /// Bytes made ready per menu for its transition routines; a larger one grows its storage once.
    static constexpr std::size_t kTransitionFrameBytes = 512;
    /// Stops the transition running on `menu`, if any, where it is.
    void StopTransition(Menu& menu);

    /// For code that builds a manager without content.
    ///@{
    void SetTransitionIn(Transitions::Transition* t) {
        transitionIn = canopy::Ref<Transitions::Transition>(t);
    }
    void SetTransitionOut(Transitions::Transition* t) {
        transitionOut = canopy::Ref<Transitions::Transition>(t);
    }
    ///@}

protected:
    /// Engine hook: registers the menus below this object and builds the blocker.
    void Awake() override;

private:
    CANOPY_SERIALIZABLE(MenuManager);
    [[nodiscard]] std::vector<Menu*> MenusWhere(bool (Menu::*test)() const) const;
    [[nodiscard]] std::vector<Menu*> InInvisibleModeMenus() const;
    void BuildBlocker();

    std::map<std::string, canopy::Ref<Menu>> menusInDictionnary;
    std::vector<canopy::Ref<Menu>> menusInList;
    canopy::Ref<Transitions::Transition> transitionIn;
    canopy::Ref<Transitions::Transition> transitionOut;
    QuorvelTools::Menus::MenuList menuList;
    canopy::Ref<canopy::SceneObject> blocker;
    std::int32_t block = 0;
    bool _invisibleMode = false;
    /// Per registered menu (by instance id): the transition running on it, and the storage its
    /// routines are built in. Entries stay, so that a transition started again adds none.
    struct Transitioner {
        canopy::RoutineHandle handle;
        std::unique_ptr<canopy::RoutineFrame> frame;
    };
    [[nodiscard]] canopy::RoutineFrame& TransitionFrame(Menu& menu);
    Transitioner& TransitionerOf(Menu& menu);
    std::map<std::int32_t, Transitioner> _transitioners;
    bool registered_ = false;
};

}  // namespace QuorvelTools::Menus
