#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/async_operation.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/scene_manager.h"
#include "quorvel_tools/core/design_patterns/singleton.h"
#include "quorvel_tools/level_manager/levels/level_data.h"

namespace QuorvelTools::LevelManager::Levels::Scenes {

/// Builds a scene level by loading the scene of build index m_sceneIndex next to
/// the running scenes, then finding the active SceneLevel in it. Progress is reported in the frame
/// of Load and once per frame until the scene is loaded; `finish` comes one frame after that, so at
/// least two frames after Load. An Unload while the load still runs cancels it: the load's finish
/// never comes and its level is never made active; the scene is removed once it has loaded, and
/// then the unload's finish is called. The watching runs on a hidden routine runner rather than on this
/// copy, which is a data asset and cannot own frame routines.
///
/// @code
///   {"type": "SceneLevelData", "fields": {"m_id": "cave", "m_sceneIndex": 2}}
/// @endcode
///
/// A subclass (to react in OnLevelCreated) derives through canopy::DataAssetOf<Derived,
/// SceneLevelData>, so that the manager's run-time copy is of the subclass too.
class SceneLevelData : public canopy::DataAssetOf<SceneLevelData, LevelData> {
public:
    /// Runs the scene routines of every SceneLevelData; created on first use, lives in the scene
    /// that was active then.
    class SceneRoutineRunner : public Core::DesignPatterns::Singleton<SceneRoutineRunner> {
    public:
        /// How the singleton base treats the runner: lives in its scene, replaced by a newer one, created on
        /// first use.
        static constexpr Core::DesignPatterns::SingletonAttribute singletonAttribute{
            Core::DesignPatterns::DontDestroyOnLoadMode::Disable,
            Core::DesignPatterns::MultipleInstanceMode::Replace, Core::DesignPatterns::AutoCreateMode::Enable,
            Core::DesignPatterns::DestroyMode::GameObject};

        /// Starts `routine` on the single runner; dropped (never started) while the engine quits.
        static void Start(canopy::Routine routine);
        // The engine has no hierarchy view to hide the runner from, so its first frame does nothing.
    };

    /// The build index of the level's scene.
    std::int32_t m_sceneIndex = 0;

    SceneLevelData() = default;
    /// A copy has no operation of its own running.
    SceneLevelData(const SceneLevelData& other) : DataAssetOf(other), m_sceneIndex(other.m_sceneIndex) {}

    /// The running scene operation (load or unload) of the last Load or Unload, or nullptr.
    [[nodiscard]] const std::shared_ptr<canopy::AsyncOperation>& AsyncOperation() const {
        return m_asyncOperation;
    }

protected:
    /// Starts loading or unloading the level's scene (see the class for the order of the callbacks).
    ///@{
    void Load(ProgressCallback _onProgressLoadCallback, Callback _onFinishLoadCallback) override;
    void Unload(Callback _onFinishUnloadCallback) override;
    ///@}

    /// Called once the level is found in its loaded scene; a subclass may react.
    virtual void OnLevelCreated(Levels::Level& /*level*/) {}

    /// For a build that listens to the engine's scene-loaded notification: adopts the active level of
    /// the loaded scenes that this copy built, or warns that the scene holds none. Nothing here
    /// registers it: the load routine finds the level itself.
    void OnSceneLoaded(canopy::Scene& scene, canopy::LoadSceneMode mode);

private:
    static canopy::Routine CheckLoadProgression(canopy::Ref<SceneLevelData> self,
                                                std::shared_ptr<canopy::AsyncOperation> operation,
                                                std::shared_ptr<const bool> cancelled,
                                                ProgressCallback progress, Callback finish);
    /// Waits for a cancelled load to end, then removes the scene it built.
    static canopy::Routine UnloadAfterCancelledLoad(std::shared_ptr<canopy::AsyncOperation> load,
                                                    std::int32_t sceneIndex, Callback finish);
    static canopy::Routine CheckUnloadProgression(std::shared_ptr<canopy::AsyncOperation> operation,
                                                  Callback finish);
    /// The scene is loaded: make it active and find its level.
    void FindLoadedLevel(const Callback& finish);

    std::shared_ptr<canopy::AsyncOperation> m_asyncOperation;
    /// Set by an Unload that comes while the last Load still runs; that load's routine reads it.
    std::shared_ptr<bool> m_loadCancelled;
    CANOPY_SERIALIZABLE(SceneLevelData);
};

}  // namespace QuorvelTools::LevelManager::Levels::Scenes
