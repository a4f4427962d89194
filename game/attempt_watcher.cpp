#include "game/attempt_watcher.h"

#include "game/game_manager.h"
#include "game/menus/pause.h"
#include "game/menus/title.h"
#include "game/player_controller.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "quorvel_tools/menus/menu_manager.h"

namespace {

using QuorvelTools::Menus::Menu;
using QuorvelTools::Menus::MenuManager;

bool Shown(Menu* menu) {
    return menu && menu->State() == Menu::States::Shown;
}

}  // namespace

bool WaitsForStartTap() {
    MenuManager* menus = MenuManager::Instance();
    PlayerController* player = PlayerController::Instance();
    return menus && Shown(menus->MenuList().Game()) && player && player->State() == ECharacterState::Idle &&
           !menus->IsBlocked() && !Menus::Title::IsUp() && !Menus::Pause::IsPaused();
}

void AttemptWatcher::BeforeFrame() {
    waiting_ = !running_ && WaitsForStartTap();
    timeBefore_ = canopy::Time::timeAsDouble();
    if (waiting_) {
        const GameManager* manager = GameManager::Instance();
        level_ = manager && manager->SaveData() ? manager->SaveData()->FakeLevelIndex() : 0;
    }
}

bool AttemptWatcher::AfterFrame(AttemptResult& out) {
    if (!running_ && waiting_) {
        for (const canopy::Touch& t : canopy::Input::touches()) {
            if (t.phase == canopy::TouchPhase::Began) {
                running_ = true;
                started_ = timeBefore_;
                current_ = {};
                current_.level = level_;
                break;
            }
        }
    }
    if (!running_) {
        return false;
    }
    ++current_.frames;
    MenuManager* menus = MenuManager::Instance();
    if (!menus) {
        return false;
    }
    const bool won = Shown(menus->MenuList().Win());
    if (!won && !Shown(menus->MenuList().Fail())) {
        return false;
    }
    current_.won = won;
    current_.gameSeconds = canopy::Time::timeAsDouble() - started_;
    running_ = false;
    out = current_;
    return true;
}
