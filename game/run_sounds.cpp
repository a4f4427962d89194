/*
 * Turns what can be seen of the runner each frame into sounds, by polling and not by listeners.
 * Update compares the runner's state, obstacle zone and umbrella with the values remembered from
 * the frame before, plays an effect where they differ and then stores the new ones; LateUpdate
 * does the same for the fail screen. A change made and undone between two frames is therefore
 * silent.
 */
#include "game/run_sounds.h"

#include "platform/content/type_registry.h"
#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "quorvel_tools/menus/menu_manager.h"

namespace {

void Play(const canopy::Ref<canopy::EffectPlayer>& feedbacks) {
    if (canopy::EffectPlayer* player = feedbacks.Get()) {
        player->PlayFeedbacks();
    }
}

// A missing menu manager or fail menu counts as not displayed, so the next showing is heard as a
// new one.
bool FailScreenDisplayed() {
    const QuorvelTools::Menus::MenuManager* menus = QuorvelTools::Menus::MenuManager::Instance();
    const QuorvelTools::Menus::Menu* fail = menus ? menus->MenuList().Fail() : nullptr;
    return fail && fail->IsDisplayed();
}

}  // namespace

void RunSounds::Start() {
    Play(musicFeedbacks);
}

void RunSounds::SetZoneLoop(const canopy::Ref<canopy::EffectPlayer>& loop, bool on) {
    if (canopy::EffectPlayer* player = loop.Get()) {
        if (on) {
            player->PlayFeedbacks();
        } else {
            player->StopFeedbacks();
        }
    }
}

void RunSounds::Update() {
    if (!_runner) {
        _runner = GetComponent<PlayerController>();
    }
    const PlayerController* runner = _runner.Get();
    // With no runner the rest of the update is skipped, and the remembered values stay until one
    // is found.
    if (!runner) {
        return;
    }
    const ECharacterState state = runner->State();
    const bool running = state == ECharacterState::Running || state == ECharacterState::Flying ||
                         state == ECharacterState::Suffering;

    // A touch going down is a steer while running; otherwise it presses the screen's control (the
    // touch that starts the run counts: it began while the runner still waited).
    if (!_wasRunning) {
        for (const canopy::Touch& touch : canopy::Input::touches()) {
            if (touch.phase == canopy::TouchPhase::Began) {
                Play(tapFeedbacks);
                // Several fingers landing in one frame make a single tap.
                break;
            }
        }
    }

    // The zone sounds on while the runner lies knocked down in it; the finish or a reload ends it.
    int zone = -1;
    const bool inPlay = state != ECharacterState::Idle && state != ECharacterState::Win;
    if (const Obstacle* obstacle = runner->CurrentObstacle(); obstacle && inPlay) {
        if (const ObstacleDefinition* definition = obstacle->Definition()) {
            zone = static_cast<int>(definition->ObstacleType());
        }
    }
    // The loop array is indexed by obstacle type, so its order must follow the enum's values.
    // Going from zone 0 to zone 2 stops the wind loop, then starts the rain; a type of 3 or more
    // is remembered but has no loop, hence both range checks.
    if (zone != _zone) {
        const canopy::Ref<canopy::EffectPlayer>* loops[] = {&windFeedbacks, &gustFeedbacks, &rainFeedbacks};
        if (_zone >= 0 && _zone < 3) {
            SetZoneLoop(*loops[_zone], false);
        }
        if (zone >= 0 && zone < 3) {
            SetZoneLoop(*loops[zone], true);
        }
        _zone = zone;
    }

    const Umbrella* umbrella = runner->umbrella.Get();
    // No umbrella counts as an unbroken one.
    const bool broken = umbrella && umbrella->IsBroken();
    if (broken && !_broken) {
        Play(breakFeedbacks);
    } else if (_broken && !broken) {
        Play(repairFeedbacks);
    }
    _broken = broken;

    const bool fallen = state == ECharacterState::Fall;
    if (fallen && !_fallen) {
        Play(fallFeedbacks);
    }
    _fallen = fallen;
    // Stored last, because the tap check above needs the value of the previous frame.
    _wasRunning = running;
}

void RunSounds::LateUpdate() {
    // After the frame's delayed calls, one of which shows the fail screen: heard as it shows.
    const bool failShown = FailScreenDisplayed();
    if (failShown && !_failShown) {
        Play(failFeedbacks);
    }
    _failShown = failShown;
}

CANOPY_REGISTER_TYPE(RunSounds, "RunSounds") {
    type.Field("tapFeedbacks", &RunSounds::tapFeedbacks)
        .Field("windFeedbacks", &RunSounds::windFeedbacks)
        .Field("gustFeedbacks", &RunSounds::gustFeedbacks)
        .Field("rainFeedbacks", &RunSounds::rainFeedbacks)
        .Field("breakFeedbacks", &RunSounds::breakFeedbacks)
        .Field("repairFeedbacks", &RunSounds::repairFeedbacks)
        .Field("fallFeedbacks", &RunSounds::fallFeedbacks)
        .Field("failFeedbacks", &RunSounds::failFeedbacks)
        .Field("musicFeedbacks", &RunSounds::musicFeedbacks);
}
