#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/content/persistent_event.h"
#include "platform/content/serializable.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/canvas_group.h"
#include "quorvel_tools/menus/transitions/transition.h"

namespace QuorvelTools::Menus {

class Body;
class MenuManager;

/// One screen. A five-state machine shows and hides it, at once or through a transition
/// asset that animates its Body; the subclass hooks and the editor-bound events hear every start and
/// end, and the menu manager (MenuManager::Instance) supplies default transitions, closes other
/// menus and blocks input while a transition runs.
///
/// Order on every path: the hook before the editor event of the same name; the callback after the
/// start hook and event and before the end ones. Screens of the game derive from this class and
/// override the four hooks.
class Menu : public canopy::Behaviour {
public:
    /// Where the menu is: not yet initialized, hidden, hiding, shown, showing.
    enum class States : std::int32_t { NotInit = 0, Hidden = 1, Hide = 2, Shown = 3, Show = 4 };
    /// Called once a show or hide is over; an empty one is skipped.
    using Callback = std::function<void()>;

    /// The name of the menu's scene object.
    [[nodiscard]] const std::string& ID() const { return name(); }
    /// The state and how it reads (displayed is anything but hidden; "or almost" counts the transition toward
    /// that state), the Body that transitions animate, and the invisible mode: the override group's alpha set
    /// to 0 while it is on.
    ///@{
    [[nodiscard]] States State() const { return state; }
    [[nodiscard]] bool IsDisplayed() const { return state > States::Hidden; }
    [[nodiscard]] bool IsShownOrAlmost() const { return state == States::Shown || state == States::Show; }
    [[nodiscard]] bool IsHiddenOrAlmost() const { return state == States::Hidden || state == States::Hide; }
    [[nodiscard]] Menus::Body* Body() const { return body.Get(); }
    [[nodiscard]] bool InvisibleMode() const { return invisibleMode; }
    void SetInvisibleMode(bool value);
    ///@}

    /// Called by the manager that registers the menu: shown at once when showAtInit, otherwise hidden with
    /// its object inactive.
    virtual void Initialize();
    /// Shows the menu without a transition; closeShownMenus hides the other menus at once first.
    void ShowImmediately(Callback callback = {}, bool closeShownMenus = false);
    /// `transition` may be null: this menu's own, then the manager's default, is used.
    void Show(Callback callback = {}, bool closeShownMenus = false,
              Transitions::Transition* transition = nullptr, bool autoBlock = true);
    /// Hides the menu without a transition.
    void HideImmediately(Callback callback = {});
    /// Hides the menu through `transition`, this menu's own or the manager's default when null; autoBlock
    /// holds an input block while it runs.
    void Hide(Callback callback = {}, Transitions::Transition* transition = nullptr, bool autoBlock = true);

    /// Editor-bound events, each after the subclass hook of the same name.
    ///@{
    canopy::PersistentEvent OnShowStartEvent;
    canopy::PersistentEvent OnShowEndEvent;
    canopy::PersistentEvent OnHideStartEvent;
    canopy::PersistentEvent OnHideEndEvent;
    ///@}
    /// The menu follows the manager's invisible mode.
    bool InInvisibleList = false;

protected:
    /// Subclass hooks at the start and end of every show and hide, transition or not.
    ///@{
    virtual void OnShowStart() {}
    virtual void OnShowEnd() {}
    virtual void OnHideStart() {}
    virtual void OnHideEnd() {}
    ///@}

    /// Engine hook: reports a menu that is not under a MenuManager, which could never show it.
    void Awake() override;
    /// Engine hook: a menu that goes during its transition gives back the input block it holds.
    void OnDestroy() override;

    /// Editor-set and run-time state: the current state, this menu's own transitions (the manager's defaults
    /// when empty), whether it shows at initialization, the Body, the canvas group that invisible mode fades,
    /// and the mode itself.
    ///@{
    States state = States::NotInit;
    canopy::Ref<Transitions::Transition> transitionIn;
    canopy::Ref<Transitions::Transition> transitionOut;
    bool showAtInit = false;
    canopy::Ref<Menus::Body> body;
    canopy::Ref<canopy::CanvasGroup> overrideGroup;
    bool invisibleMode = false;
    ///@}

private:
    CANOPY_SERIALIZABLE(Menu);
    /// The manager, or nullptr with an error naming what this menu wanted of it.
    [[nodiscard]] MenuManager* Manager(const char* wanted) const;
    /// A transition of this menu was replaced before its end: it gives back its block here.
    void ReleaseLostBlock(MenuManager& manager);
    void ShowEnd(const Callback& callback);
    void HideEnd(const Callback& callback);
    /// What a transition does at its end. What it needs is kept here, not in the callable handed to
    /// the transition, which then fits std::function's own storage: a show or hide allocates nothing.
    void ShowTransitionEnded();
    void HideTransitionEnded();

    bool blockHeld_ = false;
    Callback transitionCallback_;                          // the running show's or hide's
    canopy::Ref<Transitions::Transition> transitionUsed_;  // the running hide's transition
};

}  // namespace QuorvelTools::Menus
