// The menus guide's first use: a screen of the content shown and hidden through its transitions.
#include <cstdio>

#include "platform/content/content.h"
#include "platform/core/engine.h"
#include "quorvel_tools/menus/menu.h"
#include "quorvel_tools/menus/menu_manager.h"
#include "snippets.h"

int MenusFirstUse() {
    canopy::Engine engine({.persistentDataPath = "snippet-data"});
    canopy::Content::SetRoot(SNIPPET_CONTENT_DIR);
    {
        canopy::Engine::ActivationBatch batch(engine);
        canopy::Content::BuildScene("menus.json");  // a MenuManager with the screen "Pause"
    }
    engine.Frame(1.0 / 60.0);
    // [first use]
    using QuorvelTools::Menus::Menu;
    using QuorvelTools::Menus::MenuManager;
    Menu* pause = MenuManager::Instance()->GetMenu("Pause");
    pause->Show([] { std::puts("pause shown"); });  // its own transition, else the manager's
    // While a transition plays, the manager's blocker keeps touches off the screens.
    // [first use]
    for (int i = 0; i < 30 && pause->State() != Menu::States::Shown; ++i) {
        engine.Frame(1.0 / 60.0);
    }
    const bool shown = pause->State() == Menu::States::Shown;
    pause->Hide([] { std::puts("pause hidden"); });
    for (int i = 0; i < 30 && pause->IsDisplayed(); ++i) {
        engine.Frame(1.0 / 60.0);
    }
    return shown && !pause->IsDisplayed() ? 0 : 1;
}
