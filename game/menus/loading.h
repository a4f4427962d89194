#pragma once
// The loading screen: the level's build progress as a filling bar.

#include "platform/content/serializable.h"
#include "platform/core/ref.h"
#include "platform/ui/image.h"
#include "quorvel_tools/menus/menu.h"

namespace Menus {

class Loading : public QuorvelTools::Menus::Menu {
public:
    CANOPY_SERIALIZABLE(Loading);

    static constexpr float kProgressDuration = 0.1f;

    canopy::Ref<canopy::Image> progress;  // editor

    // Tweens the bar from where it is; a tween still running is left to finish.
    void SetProgress(float p);

protected:
    void OnShowStart() override { Menu::OnShowStart(); }
    void OnShowEnd() override { Menu::OnShowEnd(); }
    void OnHideStart() override { Menu::OnHideStart(); }
    void OnHideEnd() override { Menu::OnHideEnd(); }
};

}  // namespace Menus
