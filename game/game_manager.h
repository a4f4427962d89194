#pragma once
// GameManager: drives one attempt. It reads the progress record, asks the level manager for the
// level to play, binds the cameras and the in-game screen when the level is ready, starts the run
// on request and reacts to the finish line (win screen after 3 s of real time, progress saved
// first) and to a lost run (fail screen after 1 s of real time). Restart reloads scene 0, which
// builds the next attempt afresh from the saved record.

#include <memory>

#include "game/game_prefab_level.h"
#include "game/game_save_data.h"
#include "platform/content/serializable.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

class EndLine;

class GameManager : public canopy::Behaviour {
public:
    CANOPY_SERIALIZABLE(GameManager);

    // Tuning set in the main scene; a negative or non-number value is reported and the default used.
    float winScreenDelay = 3.0f;     // real seconds from the finish to the win screen
    float failScreenDelay = 1.0f;    // real seconds from the loss to the fail screen
    float finishCameraBlend = 1.0f;  // seconds of the blend to the finish camera

    // The registered manager, or nullptr.
    [[nodiscard]] static GameManager* Instance() { return s_instance.Get(); }

    void StartGame();
    void AddFinishListener(EndLine& endLine);
    void RunFailed();
    void Restart();

    // The progress record of this attempt; nullptr before the first frame.
    [[nodiscard]] const GameSaveData* SaveData() const { return _save.get(); }
    [[nodiscard]] GamePrefabLevel* CurrentLevel() const { return _currentLevel.Get(); }

    void Awake() override;
    void Start() override;
    // The back key opens and closes the pause screen.
    void Update() override;
    // After the tweens: a pause keeps game time still.
    void LateUpdate() override;

private:
    void RunFinished();
    void LoadLevel();
    void KeepDamagedSaveAside();
    void SaveProgress();
    void OnLevelReady();
    [[nodiscard]] bool IsRegistered() const { return s_instance.Get() == this; }

    static inline canopy::Ref<GameManager> s_instance;

    std::unique_ptr<GameSaveData> _save;
    canopy::Ref<GamePrefabLevel> _currentLevel;
    // An attempt ends once: a runner falling through a gap's lose volume goes on to the catch-all
    // floor below, and that second loss (or a loss after the finish) must not be reported again.
    bool _runEnded = false;
};
