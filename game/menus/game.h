#pragma once
// The in-game screen: the level caption, the run's progress bar and the full-screen start area.
// The start area's hint stays hidden while the title screen is up, fading out over this screen
// included: the title has its own hint to tap, and the two must not be read on top of each other.

#include <vector>

#include "platform/content/serializable.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "quorvel_tools/menus/menu.h"

class PlayerController;

namespace Menus {

class Game : public QuorvelTools::Menus::Menu {
public:
    CANOPY_SERIALIZABLE(Game);

    canopy::Ref<canopy::Text> level;          // editor: the caption
    canopy::Ref<canopy::Image> progress;      // editor: the run's progress bar
    canopy::Ref<canopy::EventTrigger> start;  // editor: the area whose touch starts the run

    // "Level " and the number, in plain decimal digits.
    void SetLevel(int l);
    // At once; the bar keeps its fill within 0..1.
    void SetProgress(float p);
    // The bar shows this runner's progress from now on (and no longer an earlier runner's).
    void Follow(PlayerController& runner);
    // Bound in content to the start area: starts the run, once.
    void StartGame();
    // Bound in content to the restart buttons.
    void Reload();

    void LateUpdate() override;
    void OnDestroy() override;

protected:
    void OnShowStart() override { Menu::OnShowStart(); }
    void OnShowEnd() override { Menu::OnShowEnd(); }
    void OnHideStart() override { Menu::OnHideStart(); }
    void OnHideEnd() override { Menu::OnHideEnd(); }

private:
    // The start area's texts, switched off while the title is up; empty once they are shown.
    std::vector<canopy::Ref<canopy::Text>> _heldHints;
    bool _hintsHeld = false;
    canopy::Ref<PlayerController> _runner;
    canopy::ListenerToken _runnerListener;
};

}  // namespace Menus
