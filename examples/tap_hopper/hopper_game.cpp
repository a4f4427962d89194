/*
 * Drives the game as a state machine on phase_: a tap on the title, win or fail screen calls
 * StartLevel, the level manager's callback enters OnLevelReady, and from then on touches become
 * calls to Hop until it ends the attempt as Won or Fell. OnLevelReady resets lanes_, lane_ and
 * row_, and Hop advances them, so no hop may be taken before the level is ready. The saved
 * levelIndex picks the level to load and moves on only after a win, so a fall replays the same
 * level.
 */
#include "hopper_game.h"

#include <algorithm>
#include <string>

#include "hop_level.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/ui/text.h"
#include "quorvel_tools/camera_manager/camera_manager.h"
#include "quorvel_tools/menus/menu.h"
#include "quorvel_tools/menus/menu_manager.h"
#include "quorvel_tools/touch_input/touch_input_handler.h"

namespace TapHopper {

using QuorvelTools::CameraManager::CameraManager;
using QuorvelTools::Menus::Menu;
using QuorvelTools::Menus::MenuManager;
using QuorvelTools::TouchInput::TouchInputHandler;

CANOPY_REGISTER_TYPE(HopperGame, "TapHopper.HopperGame") {
    type.Field("levels", &HopperGame::levels)
        .Field("playCamera", &HopperGame::playCamera)
        .Field("winCamera", &HopperGame::winCamera)
        .Field("winTransition", &HopperGame::winTransition)
        .Field("fallShake", &HopperGame::fallShake)
        .Field("frog", &HopperGame::frog);
}

namespace {
// A release that moved further than this is a swipe (or a drag), not a tap.
constexpr float kTapSlop = 40.0f;

Menu* Screen(const char* name) {
    MenuManager* menus = MenuManager::Instance();
    return menus ? menus->GetMenu(name) : nullptr;
}
}  // namespace

void HopperGame::Start() {
    save_ = HopSave::Create("Hopper");
    if (!save_->Load()) {
        canopy::Log::Info("Tap Hopper: a new pond, from level 1");
    }
    if (auto* touches = TouchInputHandler::TOUCH_MANAGER()) {
        tapToken_ = touches->OnTap.Add([this](const auto& finger) { OnTap(finger); });
        swipeToken_ = touches->onSwipe.Add([this](const auto& swipe) { OnSwipe(swipe); });
    }
    ShowScreen("Title");
}

// Both handlers capture this, so they have to be removed before the object goes away; a later
// touch would otherwise call into a destroyed game.
void HopperGame::OnDestroy() {
    if (auto* touches = TouchInputHandler::FindTouchManager()) {
        touches->OnTap.Remove(tapToken_);
        touches->onSwipe.Remove(swipeToken_);
    }
}

// Loading and Playing map to no screen and so give false. In the other phases the matching menu
// must be fully shown, which makes a tap during its transition count for nothing.
bool HopperGame::WaitsForTap() const {
    const char* screen = phase_ == Phase::Title  ? "Title"
                         : phase_ == Phase::Won  ? "Win"
                         : phase_ == Phase::Fell ? "Fail"
                                                 : nullptr;
    const Menu* menu = screen ? Screen(screen) : nullptr;
    const MenuManager* menus = MenuManager::Instance();
    return menu && menu->State() == Menu::States::Shown && menus && !menus->IsBlocked();
}

void HopperGame::ShowScreen(const char* name) {
    if (Menu* menu = Screen(name)) {
        menu->Show({}, true);
    } else {
        canopy::Log::Error("Tap Hopper: no screen named {}", name);
    }
}

void HopperGame::OnTap(const QuorvelTools::TouchInput::FingerTouch& finger) {
    if (finger.diff().magnitude() > kTapSlop) {
        return;  // the swipe that follows this release decides
    }
    if (phase_ == Phase::Playing) {
        Hop(0);
    } else if (WaitsForTap()) {
        StartLevel();
    }
}

void HopperGame::OnSwipe(const QuorvelTools::TouchInput::SwipeInfo& swipe) {
    using Direction = QuorvelTools::TouchInput::SwipeInfo::Direction;
    if (phase_ != Phase::Playing) {
        return;
    }
    if (swipe.direction == Direction::LEFT) {
        Hop(-1);
    } else if (swipe.direction == Direction::RIGHT) {
        Hop(1);
    } else if (swipe.direction == Direction::UP) {
        Hop(0);
    }
}

void HopperGame::StartLevel() {
    // Set before LoadLevel, so taps during the load are ignored and a callback that runs at once
    // can still leave the phase at Playing.
    phase_ = Phase::Loading;
    if (CameraManager* cameras = CameraManager::Instance(); cameras && playCamera) {
        cameras->Transition(playCamera.Get(), 0.0f, {});
    }
    if (!levels) {
        canopy::Log::Error("Tap Hopper: no level manager (levels)");
        return;
    }
    levels->LoadLevel(
        save_->levelIndex, {}, {}, [this] { OnLevelReady(); }, true);
}

void HopperGame::OnLevelReady() {
    const auto* level = levels ? levels->GetActiveLevel<HopLevel>() : nullptr;
    if (!level) {
        canopy::Log::Error("Tap Hopper: level {} is not a HopLevel", LevelNumber());
        return;
    }
    lanes_ = level->Lanes();
    lane_ = 0;
    row_ = 0;
    PlaceFrog();
    if (Menu* hud = Screen("Hud")) {
        if (auto* label = hud->sceneObject().GetComponentInChildren<canopy::Text>(true)) {
            label->SetText("Level " + std::to_string(LevelNumber()));
        }
    }
    ShowScreen("Hud");
    // Comes last, once the lanes, the frog and the label belong to the new level.
    phase_ = Phase::Playing;
}

void HopperGame::PlaceFrog() {
    if (frog) {
        frog->SetPosition({static_cast<float>(lane_) * HopLevel::kLaneWidth, 0.5f,
                           static_cast<float>(row_) * HopLevel::kRowLength});
    }
}

void HopperGame::Hop(int laneChange) {
    // A swipe past the outer lane keeps the lane but still costs a row: from lane 1, Hop(1) stays
    // in lane 1 and lands one row further on.
    lane_ = std::clamp(lane_ + laneChange, -1, 1);
    ++row_;
    PlaceFrog();
    const int hops = row_;
    // Row 0 is the start and has no pad, so row n is checked against lanes_[n - 1]. With lanes {0,
    // 1}, Hop(0) lands on row 1 and matches 0, then Hop(1) lands on row 2, matches 1 and wins
    // after 2 hops. The size test runs first and keeps the index in range; with no lanes at all,
    // the first hop falls.
    if (row_ > static_cast<int>(lanes_.size()) || lanes_[static_cast<std::size_t>(row_ - 1)] != lane_) {
        phase_ = Phase::Fell;
        if (fallShake) {
            CameraManager::ShakePlay(*fallShake);
        }
        ShowScreen("Fail");
        OnAttemptEnd.Invoke(LevelNumber(), false, hops);
        return;
    }
    if (row_ < static_cast<int>(lanes_.size())) {
        return;
    }
    phase_ = Phase::Won;
    // Read before levelIndex goes up, because LevelNumber is computed from it and the event must
    // report the level just won.
    const int won = LevelNumber();
    ++save_->levelIndex;
    ++save_->wins;
    save_->Save();
    if (Menu* hud = Screen("Hud")) {
        hud->Hide();
    }
    CameraManager* cameras = CameraManager::Instance();
    if (cameras && winCamera && winTransition) {
        // The win screen waits for the camera to arrive. Until then WaitsForTap is false, so a tap
        // cannot start the next level mid-transition.
        cameras->Transition(winCamera.Get(), winTransition.Get(), [] { ShowScreen("Win"); });
    } else {
        ShowScreen("Win");
    }
    OnAttemptEnd.Invoke(won, true, hops);
}

}  // namespace TapHopper
