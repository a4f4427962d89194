#include "game/menus/title.h"

#include "game/menus/found_menu.h"
#include "platform/content/type_registry.h"
#include "platform/core/engine.h"
#include "platform/core/engine_module.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "quorvel_tools/menus/menu_manager.h"

namespace Menus {
namespace {

// Per engine run: a restart reloads the scene, and the title is not shown again; a new run of
// the app (a new engine) shows it once more.
struct TitleRun final : canopy::EngineModule {
    bool shown = false;
};

}  // namespace

Title* Title::Current() {
    return FoundMenu(s_current);
}

void Title::ShowOnFirstLoad() {
    TitleRun& run = canopy::Engine::Current().Module<TitleRun>();
    Title* title = Current();
    if (run.shown || !title) {
        return;
    }
    run.shown = true;
    title->ShowImmediately({}, false);
}

void Title::LevelReady() {
    if (Title* title = Current(); title && title->IsDisplayed() && title->_readyFrame < 0) {
        title->_readyFrame = canopy::Time::frameCount();
    }
}

bool Title::WaitsForTap() {
    const Title* title = Current();
    return title && title->State() == States::Shown && title->LevelDrawn() && !title->_skipped;
}

bool Title::IsUp() {
    const Title* title = Current();
    return title && title->IsDisplayed();
}

bool Title::LevelDrawn() const {
    // The level was ready in an earlier frame, so that frame has drawn it beneath the title.
    return _readyFrame >= 0 && canopy::Time::frameCount() > _readyFrame;
}

void Title::OnShowStart() {
    Menu::OnShowStart();
    _shownFor = 0.0f;
    _skipped = false;
    _readyFrame = -1;
}

void Title::Update() {
    _shownFor += canopy::Time::unscaledDeltaTime();
    // Any touch on the screen is a tap on the title, which covers it all. The touches are read
    // here rather than through a pointer trigger: the in-game screen's fade-in beneath blocks UI
    // input for its first moments, and a tap then must count too.
    for (const canopy::Touch& touch : canopy::Input::touches()) {
        _skipped = _skipped || touch.phase == canopy::TouchPhase::Began;
    }
    if (State() == States::Shown && LevelDrawn() && (_skipped || _shownFor >= kMinSeconds)) {
        Hide({}, nullptr, true);
    }
}

CANOPY_REGISTER_TYPE(Title, "Menus.Title") {
    type.Base<QuorvelTools::Menus::Menu>();
}

}  // namespace Menus
