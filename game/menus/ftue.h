#pragma once
// The tutorial screen: a hint text and a swipe animation. Its dismissal runs the listener of the
// tutorial step that showed it (there is one at most).

#include <cstddef>
#include <functional>
#include <string_view>

#include "game/e_ftue_anim.h"
#include "platform/animation/animator.h"
#include "platform/content/serializable.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"
#include "quorvel_tools/menus/menu.h"

namespace Menus {

class FTUE : public QuorvelTools::Menus::Menu {
public:
    CANOPY_SERIALIZABLE(FTUE);

    canopy::Ref<canopy::Text> text;          // editor: the hint
    canopy::Ref<canopy::Animator> animator;  // editor: the swipe hint; its object is switched on and off

    void SetAnimation(EFtueAnim anim);
    // The hint last set: which drag dismisses the screen (FtueDismiss).
    [[nodiscard]] EFtueAnim Animation() const { return _anim; }
    void SetText(std::string_view m);
    // Makes room for a hint of `bytes` (a tutorial step asks at load), so that showing it allocates
    // nothing in the run.
    void ReserveText(std::size_t bytes);
    // Replaces any earlier listener.
    void AddListener(std::function<void()> hide);
    void RemoveListener();
    // Bound in content to the screen's dismissal: runs the listener, if any.
    void HideEvent();
    [[nodiscard]] bool HasListener() const { return static_cast<bool>(_hideAction); }

    // Registered by the menu manager, at load: the dismissal controls below start listening now,
    // not at the first hint, which comes in the middle of a run.
    void Initialize() override;

protected:
    void OnShowStart() override { Menu::OnShowStart(); }
    void OnShowEnd() override { Menu::OnShowEnd(); }
    void OnHideStart() override { Menu::OnHideStart(); }
    void OnHideEnd() override { Menu::OnHideEnd(); }

private:
    std::function<void()> _hideAction;
    EFtueAnim _anim = EFtueAnim::None;
};

}  // namespace Menus
