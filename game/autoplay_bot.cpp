#include "game/autoplay_bot.h"

#include <algorithm>
#include <cmath>

#include "game/menus/ftue.h"
#include "game/obstacle.h"
#include "game/player_controller.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/input/screen.h"
#include "quorvel_tools/menus/menu_manager.h"

namespace {
constexpr int kDragFrames = 5;
constexpr float kDragPixels = 200.0f;  // more than the full 150 px range: a drag always ends at an edge
}  // namespace

void AutoplayBot::See(PlayerController& player) {
    // The track is looked at once per level; a new runner means a new level.
    seen_ = &player;
    zones_.clear();
    for (const auto& root : player.sceneObject().scene().roots()) {
        obstacles_.clear();
        root->GetComponentsInChildren(obstacles_);
        for (Obstacle* obstacle : obstacles_) {
            const ObstacleDefinition* definition = obstacle->Definition();
            const TriggerEvent* enter = obstacle->onEnterTriggerEvent.Get();
            const TriggerEvent* exit = obstacle->onExitTriggerEvent.Get();
            if (!definition || !enter || !exit) {
                continue;
            }
            zones_.push_back({enter->transform().position().z, exit->transform().position().z,
                              definition->ObstacleType() == EObstacleType::FacingFans});
        }
    }
    std::sort(zones_.begin(), zones_.end(), [](const Zone& a, const Zone& b) { return a.from < b.from; });
    passed_ = 0;
}

void AutoplayBot::TapToStart() {
    const canopy::Vector2 centre{canopy::Screen::width() * 0.5f, canopy::Screen::height() * 0.5f};
    touches_.Press(0, centre);
    touches_.Release(0);
}

void AutoplayBot::Drag(float dy) {
    const canopy::Vector2 start{canopy::Screen::width() * 0.5f, canopy::Screen::height() * 0.3f};
    touches_.Press(0, start);
    touches_.MoveTo(0, start + canopy::Vector2{0.0f, dy}, kDragFrames);
    touches_.Release(0);
    ++drags_;
}

const Menus::FTUE* AutoplayBot::ShownHint() {
    QuorvelTools::Menus::MenuManager* menus = QuorvelTools::Menus::MenuManager::Instance();
    const Menus::FTUE* tutorial = menus ? menus->MenuList().FTUE<Menus::FTUE>() : nullptr;
    return tutorial && tutorial->State() == QuorvelTools::Menus::Menu::States::Shown ? tutorial : nullptr;
}

void AutoplayBot::Step() {
    PlayerController* player = PlayerController::Instance();
    if (!player) {
        return;
    }
    if (seen_.Get() != player) {
        See(*player);
    }
    // Zones are in track order and the runner only goes forward: skip the ones behind it, and
    // look no further than the first one beyond the look-ahead.
    const float z = player->transform().position().z;
    while (passed_ < zones_.size() && zones_[passed_].to < z) {
        ++passed_;
    }
    bool closed = false;
    for (std::size_t i = passed_; i < zones_.size() && zones_[i].from <= z + kLookAhead; ++i) {
        closed = closed || zones_[i].wantsClosed;
    }
    if (mode_ == Mode::Wrong) {
        closed = !closed;
    }
    wanted_ = closed ? 0.0f : 1.0f;

    // A drag is still being played, or the runner cannot take one: wait.
    if (touches_.pendingFrames() > 0 || touches_.IsQueuedDown(0)) {
        return;
    }
    const ECharacterState state = player->State();
    if (state == ECharacterState::Idle || state == ECharacterState::Fall || !player->umbrella ||
        player->umbrella->IsBroken()) {
        return;
    }
    // A tutorial hint is read and done once, as a player would: the drag it shows (either way
    // for one that shows none, so the way the umbrella should go). Then play goes on as usual.
    const Menus::FTUE* hint = ShownHint();
    if (hint && !hintFollowed_) {
        hintFollowed_ = true;
        const EFtueAnim shows = hint->Animation();
        Drag(shows == EFtueAnim::SwipeDown ? -kDragPixels
             : shows == EFtueAnim::SwipeUp ? kDragPixels
                                           : (closed ? -kDragPixels : kDragPixels));
        return;
    }
    hintFollowed_ = hintFollowed_ && hint;
    if (std::fabs(player->UmbrellaOpenVal() - wanted_) > 0.05f) {
        Drag(closed ? -kDragPixels : kDragPixels);
    }
}
