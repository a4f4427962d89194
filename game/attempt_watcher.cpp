/*
 * Turns the start tap and the end menus into one result per attempt. BeforeFrame must run ahead of
 * each frame and AfterFrame behind it: the first notes whether a tap would start play, the clock
 * and the level, and the second combines these with the frame's touches and menus.
 */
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
    // Sampled before the frame because the tap itself can move the player out of Idle, after which
    // the condition no longer holds.
    waiting_ = !running_ && WaitsForStartTap();
    timeBefore_ = canopy::Time::timeAsDouble();
    // The level number as shown, read before a win moves the save on to the next one.
    const GameManager* manager = GameManager::Instance();
    const PlayerController* player = PlayerController::Instance();
    if (!running_ && manager && manager->SaveData() && (!player || player->State() != ECharacterState::Win)) {
        level_ = manager->SaveData()->FakeLevelIndex();
    }
}

bool AttemptWatcher::AfterFrame(AttemptResult& out) {
    if (!running_ && waiting_) {
        for (const canopy::Touch& t : canopy::Input::touches()) {
            if (t.phase == canopy::TouchPhase::Began) {
                running_ = true;
                // Uses the clock from before the frame, so the frame with the tap counts towards
                // the duration as it does towards the frame count.
                started_ = timeBefore_;
                current_ = {};
                current_.level = level_;
                break;
            }
        }
    }
    if (running_) {
        ++current_.frames;
    }
    MenuManager* menus = MenuManager::Instance();
    const bool won = menus && Shown(menus->MenuList().Win());
    const bool ended = won || (menus && Shown(menus->MenuList().Fail()));
    // True only on the frame an end menu appears, so a menu that stays up is not reported again.
    const bool endCameUp = ended && !endShown_;
    endShown_ = ended;
    if (!ended || (!running_ && !endCameUp)) {
        return false;
    }
    // The end came without a start being seen: the result carries the level and outcome, but no
    // measured time or frames.
    if (!running_) {
        current_ = {};
        current_.level = level_;
    } else {
        current_.gameSeconds = canopy::Time::timeAsDouble() - started_;
    }
    current_.won = won;
    running_ = false;
    out = current_;
    return true;
}
