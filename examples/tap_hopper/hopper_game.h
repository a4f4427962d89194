#pragma once
// HopperGame: Tap Hopper's flow. A frog crosses a pond on lily pads: a tap hops one pad ahead, a
// swipe left or right hops ahead into the next lane. Missing the pad drops the frog in the water
// (the camera shakes, the fail screen offers a retry); reaching the far bank wins the level (the
// level reached is saved, the camera swings round to the celebration view, the win screen offers
// the next one). The levels come from the level manager's sequence; a tap on any screen goes on.
//
// Screens, found by name under the menu manager: "Title", "Hud" (its Text shows the level),
// "Win" and "Fail".

#include <memory>
#include <vector>

#include "hop_save.h"
#include "platform/content/type_registry.h"
#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"
#include "quorvel_tools/camera_manager/managed_camera.h"
#include "quorvel_tools/camera_manager/shake.h"
#include "quorvel_tools/camera_manager/transition.h"
#include "quorvel_tools/level_manager/level_manager.h"
#include "quorvel_tools/touch_input/finger_touch.h"
#include "quorvel_tools/touch_input/swipe_info.h"

namespace TapHopper {

class HopperGame : public canopy::Behaviour {
public:
    enum class Phase { Title, Loading, Playing, Won, Fell };

    canopy::Ref<QuorvelTools::LevelManager::LevelManager> levels;
    canopy::Ref<QuorvelTools::CameraManager::ManagedCamera> playCamera;
    canopy::Ref<QuorvelTools::CameraManager::ManagedCamera> winCamera;
    canopy::Ref<QuorvelTools::CameraManager::Transition> winTransition;
    canopy::Ref<QuorvelTools::CameraManager::Shake> fallShake;
    canopy::Ref<canopy::Transform> frog;

    [[nodiscard]] Phase phase() const { return phase_; }
    // Whether a tap now would be taken: the screen asking for it is shown and no menu moves.
    [[nodiscard]] bool WaitsForTap() const;
    // The level being played, counted from 1, as the player sees it.
    [[nodiscard]] int LevelNumber() const { return save_ ? save_->levelIndex + 1 : 1; }
    [[nodiscard]] int lane() const { return lane_; }
    [[nodiscard]] int row() const { return row_; }
    // The lane of each row's pad after the start.
    [[nodiscard]] const std::vector<int>& lanes() const { return lanes_; }
    [[nodiscard]] const HopSave* save() const { return save_.get(); }

    // Each finished attempt: the level's number, whether it was won, the hops it took.
    canopy::Event<int, bool, int> OnAttemptEnd;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    CANOPY_SERIALIZABLE(HopperGame);

    void OnTap(const QuorvelTools::TouchInput::FingerTouch& finger);
    void OnSwipe(const QuorvelTools::TouchInput::SwipeInfo& swipe);
    void StartLevel();
    void OnLevelReady();
    void Hop(int laneChange);
    void PlaceFrog();
    // Shows `name` with its transition, hiding whatever else is shown.
    static void ShowScreen(const char* name);

    std::unique_ptr<HopSave> save_;
    Phase phase_ = Phase::Title;
    std::vector<int> lanes_;
    int lane_ = 0;
    int row_ = 0;
    canopy::ListenerToken tapToken_;
    canopy::ListenerToken swipeToken_;
};

}  // namespace TapHopper
