#pragma once
// The real main scene on a fresh engine: content from the source tree, a 1080 x 1920 screen, the
// scripted touch source, and helpers that look at the screens and tap them as a player would.

#include <gtest/gtest.h>

#include <string>

#include "game/end_line.h"
#include "game/game_manager.h"
#include "game/lose_trigger.h"
#include "game/menus/fail.h"
#include "game/menus/ftue.h"
#include "game/menus/game.h"
#include "game/menus/loading.h"
#include "game/menus/title.h"
#include "game/menus/win.h"
#include "game/player_controller.h"
#include "platform/content/content.h"
#include "platform/core/file_system.h"
#include "platform/core/scene_manager.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/input/scripted_touch_source.h"
#include "quorvel_tools/menus/menu_manager.h"
#include "tests/support/engine_fixture.h"

namespace game::testing {

class MainSceneFixture : public canopy::testing::EngineFixture {
protected:
    static constexpr canopy::Vector2 kCentre{540.0f, 960.0f};

    // Loads scene 0 and runs frames until the in-game screen is up and the runner waits.
    void Boot() {
        LoadMainScene();
        Frame();
        ASSERT_TRUE(PassTitle());
        ASSERT_TRUE(WaitForLevel());
    }
    // Asks for scene 0; it is built at the end of the next frame.
    void LoadMainScene() {
        script = &canopy::Input::UseTouchSource<canopy::ScriptedTouchSource>();
        canopy::Screen::SetSize(1080, 1920);
        canopy::Content::SetRoot(std::string(CANOPY_SOURCE_DIR) + "/content");
        ASSERT_TRUE(canopy::Content::UseBuildList());
        canopy::SceneManager::LoadScene(0);
    }
    // A fresh start shows the title over the first level: tap it away as a player would.
    bool PassTitle() {
        if (!FramesUntil([] { return Menus::Title::WaitsForTap(); })) {
            return false;
        }
        Tap(kCentre);
        return FramesUntil([] {
            return !Menus::Title::IsUp() && !QuorvelTools::Menus::MenuManager::Instance()->IsBlocked();
        });
    }
    bool WaitForLevel() {
        return FramesUntil([&] {
            return Shown(Screens().Game()) && PlayerController::Instance() &&
                   PlayerController::Instance()->State() == ECharacterState::Idle;
        });
    }
    void WriteSave(const std::string& text) {
        ASSERT_FALSE(canopy::FileSystem::WriteFileAtomic(dataDir() + "/Save.save", text));
    }
    [[nodiscard]] std::string SaveFile() const {
        return canopy::FileSystem::ReadFile(dataDir() + "/Save.save").value_or("<none>");
    }
    [[nodiscard]] std::string AnalyticsFile() const {
        return canopy::FileSystem::ReadFile(dataDir() + "/analytics.jsonl").value_or("");
    }

    static const QuorvelTools::Menus::MenuList& Screens() {
        return QuorvelTools::Menus::MenuManager::Instance()->MenuList();
    }
    static bool Shown(const QuorvelTools::Menus::Menu* menu) {
        return menu && menu->State() == QuorvelTools::Menus::Menu::States::Shown;
    }
    [[nodiscard]] static std::string Caption() { return Screens().Game<Menus::Game>()->level->text(); }

    void Tap(canopy::Vector2 at) {
        script->Press(0, at);
        script->Release(0);
        Frames(3);
    }
    // Starts the run as a player does: a touch on the start area.
    void TapToStart() {
        Tap(kCentre);
        ASSERT_EQ(PlayerController::Instance()->State(), ECharacterState::Running);
    }
    // The win and fail screens' button sits under the title.
    void TapButton() { Tap({540.0f, 810.0f}); }

    // Puts the runner a few metres before the finish line, as if it had run there.
    void MoveToFinish() {
        auto* player = PlayerController::Instance();
        EndLine* line = player->sceneObject().parentObject()->GetComponentInChildren<EndLine>();
        ASSERT_NE(line, nullptr);
        const canopy::Vector3 at = line->transform().position();
        player->playerRigidbody->SetPosition({0.0f, at.y + 0.95f, at.z - 3.0f});
    }
    // Drops the runner into the level's first lose volume.
    void DropIntoGap() {
        auto* player = PlayerController::Instance();
        LoseTrigger* lose = player->sceneObject().parentObject()->GetComponentInChildren<LoseTrigger>();
        ASSERT_NE(lose, nullptr);
        player->playerRigidbody->SetPosition(lose->transform().position() +
                                             canopy::Vector3{0.0f, 0.5f, 0.0f});
    }

    void RunFor(double seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5)); }

    canopy::ScriptedTouchSource* script = nullptr;
};

}  // namespace game::testing
