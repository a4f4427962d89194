/*
 * Loads a scene next to the running ones and adopts the level found in it, spreading the work over
 * frames with routines. Load starts the engine's operation and hands it to CheckLoadProgression,
 * which polls it, waits one more frame and lets FindLoadedLevel link level, data and manager.
 * Unload first cancels whatever is left of the last load, then starts removing the scene straight
 * away or, if it is still loading, once the load has ended. A shared cancel flag joins the two
 * sides: Unload sets it and the load routine reads it.
 */
#include "quorvel_tools/level_manager/levels/scenes/scene_level_data.h"

#include <vector>

#include "platform/content/type_registry.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "quorvel_tools/level_manager/level_manager.h"
#include "quorvel_tools/level_manager/levels/scenes/scene_level.h"

namespace QuorvelTools::LevelManager::Levels::Scenes {

CANOPY_REGISTER_TYPE(SceneLevelData, "SceneLevelData") {
    type.Base<LevelData>().Field("m_sceneIndex", &SceneLevelData::m_sceneIndex);
}

void SceneLevelData::SceneRoutineRunner::Start(canopy::Routine routine) {
    if (SceneRoutineRunner* runner = Instance()) {
        runner->StartRoutine(std::move(routine));
    }
}

void SceneLevelData::Load(ProgressCallback _onProgressLoadCallback, Callback _onFinishLoadCallback) {
    m_asyncOperation = canopy::SceneManager::LoadSceneAsync(m_sceneIndex, canopy::LoadSceneMode::Additive);
    // Each load gets a flag of its own, shared with its routine. Unload can therefore drop the
    // member while the old routine still reads true, and a later Load does not revive it.
    m_loadCancelled = std::make_shared<bool>(false);
    SceneRoutineRunner::Start(CheckLoadProgression(canopy::Ref<SceneLevelData>(this), m_asyncOperation,
                                                   m_loadCancelled, std::move(_onProgressLoadCallback),
                                                   std::move(_onFinishLoadCallback)));
}

canopy::Routine SceneLevelData::CheckLoadProgression(canopy::Ref<SceneLevelData> self,
                                                     std::shared_ptr<canopy::AsyncOperation> operation,
                                                     std::shared_ptr<const bool> cancelled,
                                                     ProgressCallback progress, Callback finish) {
    if (!operation) {
        // The engine has already said why; neither callback comes.
        canopy::Log::Error("[LevelManager] ({}) : no scene load started for build index {}", self->name(),
                           self->m_sceneIndex);
        co_return;
    }
    // Progress is reported only while the operation is unfinished. If isDone() is first true at
    // the third check, progress has been called twice and the search for the level comes one frame
    // later; no closing report of 1.0 is made.
    while (!operation->isDone()) {
        // Tested before the report, so that no progress reaches the caller after an Unload.
        if (*cancelled) {
            co_return;
        }
        if (progress) {
            progress(operation->progress());
        }
        co_await canopy::NextFrame{};
    }
    // One more frame, so that the new scene's objects have had their first Start.
    co_await canopy::NextFrame{};
    // An Unload may also come during the extra frame, when the operation is already done and the
    // loop above no longer looks at the flag.
    if (*cancelled) {
        co_return;
    }
    if (SceneLevelData* data = self.Get()) {
        data->FindLoadedLevel(finish);
    }
}

void SceneLevelData::FindLoadedLevel(const Callback& finish) {
    canopy::Scene* scene = canopy::SceneManager::GetSceneByBuildIndex(m_sceneIndex);
    if (!scene) {
        canopy::Log::Error("[LevelManager] ({}) : the scene of build index {} did not load", name(),
                           m_sceneIndex);
        return;
    }
    // Must come before the roots are read, because they are taken from the active scene.
    canopy::SceneManager::SetActiveScene(*scene);
    const std::vector<canopy::SceneObject*> roots =
        canopy::SceneManager::GetActiveScene().GetRootGameObjects();
    SceneLevel* found = nullptr;
    for (canopy::SceneObject* root : roots) {
        // Looks at the root and everything below it, and the first hit ends the search: with roots
        // A, B and C and a level under B, C is not looked at.
        found = root->GetComponentInChildren<SceneLevel>();
        if (found) {
            break;
        }
    }
    if (!found) {
        // The caller's finish never comes; say why rather than leave the load hanging unexplained.
        canopy::Log::Warning("[LevelManager] ({}) : Level not founded in the scene '{}'!", name(),
                             scene->name());
        return;
    }
    std::vector<canopy::Ref<canopy::SceneObject>> rootRefs(roots.begin(), roots.end());
    // The level is fully linked before the manager, OnLevelCreated and finish learn of it, so code
    // run from those can already use the level, its data and its roots.
    SetLevel(found);
    found->SetLevelData(this);
    found->SetRootSceneObjects(std::move(rootRefs));
    if (LevelManager* manager = LevelManager::Instance()) {
        manager->SetActiveLevelData(this);
    }
    OnLevelCreated(*found);
    canopy::Log::Info("CheckLoadProgression Ended ");
    if (finish) {
        finish();
    }
}

void SceneLevelData::Unload(Callback _onFinishUnloadCallback) {
    canopy::Scene* scene = canopy::SceneManager::GetSceneByBuildIndex(m_sceneIndex);
    // Has to be worked out before the flag is set below, or it would always be false. A non-null
    // flag also tells that the stored operation belongs to a load: Unload clears the flag before
    // it stores an operation of its own.
    const bool loadRunning =
        m_loadCancelled && !*m_loadCancelled && m_asyncOperation && !m_asyncOperation->isDone();
    // Whatever is left of the last load gives up, its last frame's search for the level included:
    // a level being removed must never become the active one.
    if (m_loadCancelled) {
        *m_loadCancelled = true;
        m_loadCancelled.reset();
    }
    if (loadRunning) {
        // The scene is not built yet, so it cannot be unloaded now: it goes as soon as it exists.
        SceneRoutineRunner::Start(
            UnloadAfterCancelledLoad(m_asyncOperation, m_sceneIndex, std::move(_onFinishUnloadCallback)));
        return;
    }
    if (!scene) {
        // Removed before (the manager's active data keeps its copy after an Unload) or never
        // loaded: nothing is left to remove, and a caller waiting to build the next level goes on.
        if (_onFinishUnloadCallback) {
            _onFinishUnloadCallback();
        }
        return;
    }
    // From here AsyncOperation() returns the unload in place of the finished load.
    m_asyncOperation = canopy::SceneManager::UnloadSceneAsync(*scene);
    // Without an operation there is nothing to wait for: the error is logged and finish is not
    // called.
    if (!m_asyncOperation) {
        canopy::Log::Error("[LevelManager] ({}) : the scene of build index {} cannot be unloaded", name(),
                           m_sceneIndex);
        return;
    }
    SceneRoutineRunner::Start(CheckUnloadProgression(m_asyncOperation, std::move(_onFinishUnloadCallback)));
}

canopy::Routine SceneLevelData::CheckUnloadProgression(std::shared_ptr<canopy::AsyncOperation> operation,
                                                       Callback finish) {
    // Works only on its own parameters, so it does not need the data asset to outlive the unload.
    // Even if the operation is done at the first check, finish waits for one more frame.
    while (!operation->isDone()) {
        co_await canopy::NextFrame{};
    }
    co_await canopy::NextFrame{};
    if (finish) {
        finish();
    }
}

canopy::Routine SceneLevelData::UnloadAfterCancelledLoad(std::shared_ptr<canopy::AsyncOperation> load,
                                                         std::int32_t sceneIndex, Callback finish) {
    while (!load->isDone()) {
        co_await canopy::NextFrame{};
    }
    // A load that failed left no scene to remove, so the lookup is skipped. Finish is called below
    // in either case, because the caller waits for the level to be gone.
    if (canopy::Scene* scene =
            load->succeeded() ? canopy::SceneManager::GetSceneByBuildIndex(sceneIndex) : nullptr) {
        if (std::shared_ptr<canopy::AsyncOperation> unload = canopy::SceneManager::UnloadSceneAsync(*scene)) {
            while (!unload->isDone()) {
                co_await canopy::NextFrame{};
            }
        }
    }
    co_await canopy::NextFrame{};
    if (finish) {
        finish();
    }
}

void SceneLevelData::OnSceneLoaded(canopy::Scene& scene, canopy::LoadSceneMode /*mode*/) {
    Levels::Level* found = nullptr;
    for (Levels::Level* level : canopy::FindObjectsByType<Levels::Level>()) {
        // Compares addresses, so a level built by another copy of the same data does not match.
        if (level->LevelData() == this) {
            found = level;  // the last match wins
        }
    }
    if (found) {
        SetLevel(found);
        OnLevelCreated(*found);
        return;
    }
    LevelManager* manager = LevelManager::Instance();
    // Stays silent when the loaded scene is the manager's own, which is not expected to hold a
    // level.
    if (!manager || &manager->sceneObject().scene() != &scene) {
        canopy::Log::Warning("[LevelManager] ({}) : Level not founded in the scene '{}'!", name(),
                             scene.name());
    }
}

}  // namespace QuorvelTools::LevelManager::Levels::Scenes
