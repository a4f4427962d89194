/*
 * Drives the in-game screen: it writes the level caption, fills the progress bar from the runner
 * it follows, and passes start and restart requests to the game manager. Follow subscribes
 * SetProgress to one runner at a time, and OnDestroy drops that subscription. StartGame switches
 * the start area off and Reload switches it on, while LateUpdate separately hides and restores the
 * texts beneath it as the title comes and goes.
 */
#include "game/menus/game.h"

#include <string>

#include "game/game_manager.h"
#include "game/menus/title.h"
#include "game/player_controller.h"
#include "platform/content/type_registry.h"
#include "platform/core/scene_object.h"

namespace Menus {

void Game::SetLevel(int l) {
    if (canopy::Text* caption = level.Get()) {
        caption->SetText("Level " + std::to_string(l));
    }
}

void Game::SetProgress(float p) {
    if (canopy::Image* bar = progress.Get()) {
        bar->SetFillAmount(p);
    }
}

void Game::Follow(PlayerController& runner) {
    // The old listener goes first, because the token that can remove it is overwritten below;
    // otherwise two runners would drive the one bar.
    if (PlayerController* earlier = _runner.Get()) {
        earlier->ProgressChanged().Remove(_runnerListener);
    }
    _runner = &runner;
    _runnerListener = runner.ProgressChanged().Add(this, &Game::SetProgress);
}

void Game::OnDestroy() {
    if (PlayerController* runner = _runner.Get()) {
        runner->ProgressChanged().Remove(_runnerListener);
    }
    Menu::OnDestroy();
}

void Game::StartGame() {
    if (GameManager* manager = GameManager::Instance()) {
        manager->StartGame();
    }
    if (canopy::EventTrigger* area = start.Get()) {
        area->SetEnabled(false);
    }
}

void Game::Reload() {
    if (canopy::EventTrigger* area = start.Get()) {
        area->SetEnabled(true);
    }
    if (GameManager* manager = GameManager::Instance()) {
        manager->Restart();
    }
}

void Game::LateUpdate() {
    // After the frame's routines and tweens, which end the title's fade: the hint shows in the
    // very frame the title is gone.
    const bool titleUp = Title::IsUp();
    // _hintsHeld makes each branch run once per change of the title's state, not every frame.
    if (titleUp && !_hintsHeld) {
        _hintsHeld = true;
        if (canopy::EventTrigger* area = start.Get()) {
            for (canopy::Text* hint : area->GetComponentsInChildren<canopy::Text>(true)) {
                // Only texts enabled now are remembered, so one that was already off stays off
                // afterwards.
                if (hint->enabled()) {
                    hint->SetEnabled(false);
                    _heldHints.emplace_back(hint);
                }
            }
        }
    } else if (!titleUp && _hintsHeld) {
        _hintsHeld = false;
        for (const canopy::Ref<canopy::Text>& hint : _heldHints) {
            if (canopy::Text* text = hint.Get()) {
                text->SetEnabled(true);
            }
        }
        _heldHints.clear();
    }
}

CANOPY_REGISTER_TYPE(Game, "Menus.Game") {
    type.Base<QuorvelTools::Menus::Menu>()
        .Field("level", &Game::level)
        .Field("progress", &Game::progress)
        .Field("start", &Game::start);
}
CANOPY_REGISTER_METHOD(Game, "StartGame", &Game::StartGame);
CANOPY_REGISTER_METHOD(Game, "Reload", &Game::Reload);

}  // namespace Menus
