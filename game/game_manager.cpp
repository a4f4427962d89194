/*
 * An attempt runs from Start to RunFinished or RunFailed. Start loads or creates the record and
 * asks the level manager for its level, and the ready callback binds the cameras and the in-game
 * screen. A non-null _save marks that an attempt exists, and _runEnded lets just one ending
 * through. Each ending reports to analytics, tells the player object, changes the cameras and
 * leaves the end screen to a delayed call. Progress that cannot be written is handed to
 * SaveProblems, where the next Start picks it up.
 */
#include "game/game_manager.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <cmath>
#include <optional>
#include <string>
#include <system_error>
#include <tuple>

#include "game/end_line.h"
#include "game/game_settings.h"
#include "game/menus/game.h"
#include "game/menus/loading.h"
#include "game/menus/pause.h"
#include "game/menus/title.h"
#include "game/player_controller.h"
#include "game/save_problems.h"
#include "platform/camera/camera_brain.h"
#include "platform/camera/virtual_camera_base.h"
#include "platform/content/type_registry.h"
#include "platform/core/file_system.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/services/analytics.h"
#include "platform/services/haptics.h"
#include "platform/tween/tween.h"
#include "quorvel_tools/camera_manager/camera_manager.h"
#include "quorvel_tools/camera_manager/managed_camera.h"
#include "quorvel_tools/level_manager/level_manager.h"
#include "quorvel_tools/menus/menu_manager.h"

using QuorvelTools::CameraManager::CameraManager;
using QuorvelTools::CameraManager::ManagedCamera;
using QuorvelTools::LevelManager::LevelManager;
using QuorvelTools::Menus::Menu;
using QuorvelTools::Menus::MenuManager;

namespace {

// Null means there is no menu manager. That is logged here on each call, so callers just skip
// their screen work.
const QuorvelTools::Menus::MenuList* Screens() {
    MenuManager* menus = MenuManager::Instance();
    if (!menus) {
        canopy::Log::Error("GameManager: there is no MenuManager in the scene");
        return nullptr;
    }
    return &menus->MenuList();
}

// Index 0 is the camera that loses its target on a loss, index 1 the one blended to at the finish.
// The result is null without a camera manager.
ManagedCamera* Camera(int index) {
    CameraManager* cameras = CameraManager::Instance();
    return cameras ? cameras->GetManagedCamera(index) : nullptr;
}

// A null target, as when there is no player, clears whatever the camera followed before.
void Track(int index, canopy::Transform* target) {
    ManagedCamera* managed = Camera(index);
    canopy::VirtualCameraBase* camera = managed ? managed->VirtualCameraBase() : nullptr;
    if (camera) {
        camera->SetFollow(target);
        camera->SetLookAt(target);
    }
}

void ShowScreen(Menu* screen) {
    if (screen) {
        screen->Show({}, false, nullptr, true);
    }
}

}  // namespace

void GameManager::Awake() {
    if (GameManager* older = s_instance.Get(); older && older != this) {
        canopy::Log::Warning("A second GameManager on '{}' removes itself", name());
        // The second manager does not become s_instance, so IsRegistered keeps its Start, Update
        // and LateUpdate idle. Its _save therefore stays null, which turns away RunFinished and
        // RunFailed as well.
        Destroy(this);
    } else {
        s_instance = this;
    }
    // A default-built manager supplies the initial values from the header, so the fallback numbers
    // are kept in one place.
    const GameManager defaults;
    for (auto [value, fallback, field] :
         {std::tuple{&winScreenDelay, defaults.winScreenDelay, "winScreenDelay"},
          std::tuple{&failScreenDelay, defaults.failScreenDelay, "failScreenDelay"},
          std::tuple{&finishCameraBlend, defaults.finishCameraBlend, "finishCameraBlend"}}) {
        // Zero passes, so an end screen may come without a delay. A value of -2, NaN or infinity
        // is replaced, for winScreenDelay by 3.
        if (!(std::isfinite(*value) && *value >= 0.0f)) {
            canopy::Log::Error("GameManager '{}': {} {} must be a non-negative number; {} is used", name(),
                               field, *value, fallback);
            *value = fallback;
        }
    }
    canopy::Haptics::Initialize();
    GameSettings::Apply();
    // A tutorial slow-down that was in force when the scene was reloaded ends here.
    canopy::Time::SetTimeScale(1.0f);
}

void GameManager::Start() {
    if (!IsRegistered()) {
        return;
    }
    _save = GameSaveData::Create("Save");
    if (!_save->Load()) {
        KeepDamagedSaveAside();
        _save->CreateDefault();
    }
    // A level reached but not written outranks the file: with 5 on disk and 6 unsaved, index 6 is
    // played and saving is tried again. An equal or lower unsaved index changes nothing.
    if (const std::optional<std::int32_t> unsaved = SaveProblems::Unsaved();
        unsaved && *unsaved > _save->realLevelIndex) {
        _save->realLevelIndex = *unsaved;  // reached in this run, not yet on disk
        SaveProgress();
    }
    LoadLevel();
}

void GameManager::KeepDamagedSaveAside() {
    // Whatever stands at the save's name and could not be loaded (a damaged file, a FIFO, a device)
    // is moved aside before the new game's first save, so no progress is written over.
    const std::string path = _save->saveFileConfig()->GetFilePath();
    struct stat st {};
    // lstat describes a link itself, where stat would describe its target and the link test below
    // could not succeed.
    if (::lstat(path.c_str(), &st) != 0) {
        return;  // a first run: nothing there
    }
    if (S_ISLNK(st.st_mode)) {
        // A link may point at progress kept elsewhere: it is neither followed nor moved. Saving
        // refuses to write through or over it, so this run's progress is kept in memory.
        SaveProblems::Report(fmt::format(
            "GameManager: the save '{}' is a symbolic link, which the game does not follow: it is "
            "neither read nor written over, and a new game begins. Put the save file itself there "
            "to keep the progress.",
            path));
        return;
    }
    std::string problem;
    if (const std::optional<std::string> aside = canopy::FileSystem::SetAside(path, problem)) {
        canopy::Log::Warning("The save '{}' could not be loaded; it is kept as '{}' and a new game begins",
                             path, *aside);
    } else {
        canopy::Log::Error("The save '{}' could not be loaded nor set aside ({}); a new game begins", path,
                           problem);
    }
}

void GameManager::SaveProgress() {
    try {
        _save->Save();
        // A successful write clears the remembered index, so the next Start has nothing to carry
        // over.
        SaveProblems::KeepUnsaved(std::nullopt);
    } catch (const std::system_error& e) {
        // The player still sees the win and plays the next level; only the record on disk is behind.
        SaveProblems::KeepUnsaved(_save->realLevelIndex);
        SaveProblems::Report(fmt::format("GameManager: the progress could not be saved: {}.", e.what()));
    }
}

void GameManager::LoadLevel() {
    LevelManager* levels = LevelManager::Instance();
    if (!levels) {
        canopy::Log::Error("GameManager: there is no LevelManager in the scene; no level is played");
        return;
    }
    // The first callback puts the loading screen up, the second feeds its progress and the last
    // hands over to OnLevelReady, which takes it down. The index passed is 0-based, while the
    // screen and analytics get one more: a new record loads 0 and shows 1.
    levels->LoadLevel(
        _save->RealLevelIndex(),
        [] {
            if (const auto* screens = Screens(); screens && screens->Loading()) {
                screens->Loading()->ShowImmediately({}, true);
            }
            Menus::Title::ShowOnFirstLoad();
        },
        [](float progress) {
            if (const auto* screens = Screens()) {
                if (auto* loading = screens->Loading<Menus::Loading>()) {
                    loading->SetProgress(progress);
                }
            }
        },
        [this] { OnLevelReady(); }, true);
}

void GameManager::Update() {
    if (IsRegistered() && canopy::Input::backPressed()) {
        Menus::Pause::Toggle();
    }
}

void GameManager::LateUpdate() {
    if (IsRegistered()) {
        Menus::Pause::HoldTime();
    }
}

void GameManager::OnLevelReady() {
    Menus::Title::LevelReady();
    LevelManager* levels = LevelManager::Instance();
    QuorvelTools::LevelManager::Levels::Level* active = levels ? levels->ActiveLevel() : nullptr;
    // The cast gives null for a missing level as well as for one of another class; the test below
    // stops just for the second.
    _currentLevel = dynamic_cast<GamePrefabLevel*>(active);
    if (active && !_currentLevel) {
        canopy::Log::Error("GameManager: the level '{}' is not a GamePrefabLevel; the run cannot start",
                           active->name());
        return;
    }
    PlayerController* player = PlayerController::Instance();
    canopy::Transform* target = player ? &player->transform() : nullptr;
    Track(0, target);
    Track(1, target);
    // The rendering camera lives on from the last level: show this one from its first frame,
    // not a blend across from where the last one ended.
    if (CameraManager* cameras = CameraManager::Instance(); cameras && cameras->brain) {
        cameras->brain->Cut();
    }
    const auto* screens = Screens();
    if (!screens) {
        return;
    }
    if (Menu* loading = screens->Loading()) {
        loading->HideImmediately({});
    }
    if (auto* game = screens->Game<Menus::Game>()) {
        // Filled in before ShowScreen, so the screen does not open with the number or progress of
        // an earlier level.
        game->SetLevel(_save->FakeLevelIndex());
        game->SetProgress(0.0f);
        if (player) {
            game->Follow(*player);
        }
        ShowScreen(game);
    }
    // The shown number is the key here; RunFinished and RunFailed use the same one to close what
    // this opens.
    canopy::Analytics::GetLevel(_save->FakeLevelIndex()).ProgressionStart();
}

void GameManager::StartGame() {
    if (PlayerController* player = PlayerController::Instance()) {
        player->StartRun();
    }
}

// RunFinished stays private: an end line hands itself in, and its finish event calls back through
// this registration.
void GameManager::AddFinishListener(EndLine& endLine) {
    endLine.AddFinishListener(this, &GameManager::RunFinished);
}

void GameManager::RunFinished() {
    if (!_save || _runEnded) {
        return;  // no attempt (before this manager's first frame, or a second manager), or it is over
    }
    // Set before anything else is told of the win, so a loss reported from within the calls below
    // is already turned away.
    _runEnded = true;
    // Fetched before UpdateLevel, which changes FakeLevelIndex: winning at index 4 completes level
    // 5, and only then does the record move to index 5, shown as 6.
    canopy::LevelTracker& tracker = canopy::Analytics::GetLevel(_save->FakeLevelIndex());
    tracker.ProgressionComplete();
    tracker.PostTime();
    if (PlayerController* player = PlayerController::Instance()) {
        player->WinGame();
    }
    // Camera 1 has had the player as its target since OnLevelReady, so the blend needs no target
    // here.
    if (ManagedCamera* finish = Camera(1)) {
        finish->Transition(finishCameraBlend, {});
    }
    // The record is raised and written before the wait for the win screen, so leaving the game
    // during that wait does not lose the win.
    _save->UpdateLevel();
    SaveProgress();
    // The screens are looked up when the delay ends, not captured now, as they may have changed by
    // then.
    canopy::Tweens::DelayedCall(
        winScreenDelay,
        [] {
            if (const auto* screens = Screens()) {
                ShowScreen(screens->Win());
            }
        },
        true)
        .SetLink(*this);
}

// The record is not touched: with index 4 stored, a restart after the loss brings level 5 again.
void GameManager::RunFailed() {
    if (!_save || _runEnded) {
        return;  // no attempt (before this manager's first frame, or a second manager), or it is over
    }
    _runEnded = true;
    canopy::LevelTracker& tracker = canopy::Analytics::GetLevel(_save->FakeLevelIndex());
    tracker.ProgressionFailed();
    tracker.PostTime();
    if (PlayerController* player = PlayerController::Instance()) {
        player->FailGame();
    }
    // Without a target the run camera no longer goes along with the player after the loss.
    if (ManagedCamera* run = Camera(0)) {
        if (canopy::VirtualCameraBase* camera = run->VirtualCameraBase()) {
            camera->SetFollow(nullptr);
            camera->SetLookAt(nullptr);
        }
    }
    canopy::Tweens::DelayedCall(
        failScreenDelay,
        [] {
            if (const auto* screens = Screens()) {
                ShowScreen(screens->Fail());
            }
        },
        true)
        .SetLink(*this);
}

// Nothing is saved here, since a win was already written or handed to SaveProblems when it
// happened.
void GameManager::Restart() {
    canopy::SceneManager::LoadScene(0, canopy::LoadSceneMode::Single);
}

CANOPY_REGISTER_TYPE(GameManager, "GameManager") {
    type.Field("winScreenDelay", &GameManager::winScreenDelay)
        .Field("failScreenDelay", &GameManager::failScreenDelay)
        .Field("finishCameraBlend", &GameManager::finishCameraBlend);
}
CANOPY_REGISTER_METHOD(GameManager, "StartGame", &GameManager::StartGame);
// Content reaches Restart by this string, so the two must change together.
CANOPY_REGISTER_METHOD(GameManager, "Restart", &GameManager::Restart);
