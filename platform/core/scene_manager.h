#pragma once
// Scene loading by build index: single (replacing every loaded scene but the objects kept across
// loads) or additive, at once (at the end of this frame) or asynchronously with progress.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/async_operation.h"
#include "platform/core/event.h"

namespace canopy {

class Scene;

enum class LoadSceneMode { Single, Additive };

// One entry of the build list. `build` fills the new scene with its objects; returning false fails
// the load as a whole (the scene is discarded and the loaded scenes stay as they were).
struct SceneBuildEntry {
    std::string name;
    std::string path;
    std::function<bool(Scene&)> build;
};

class SceneManager {
public:
    static void SetBuildList(std::vector<SceneBuildEntry> entries);
    static void AddToBuildList(SceneBuildEntry entry);
    [[nodiscard]] static int sceneCountInBuildSettings();

    // Loads at the end of this frame. An unknown build index logs an error and does nothing.
    static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // Progress over the following frames: 0, then 0.9 (held there while activation is not
    // allowed), then 1 with isDone when the scene is built. nullptr for an unknown index.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    // Unloads at the end of this frame. nullptr (and an error) for a scene that is not loaded or
    // the last loaded scene.
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene& scene);

    [[nodiscard]] static Scene& GetActiveScene();
    static bool SetActiveScene(Scene& scene);
    [[nodiscard]] static int sceneCount();
    [[nodiscard]] static Scene& GetSceneAt(int index);
    // The loaded scene with this build index, or nullptr.
    [[nodiscard]] static Scene* GetSceneByBuildIndex(int buildIndex);
    // Loaded scenes in load order, then the scene that holds objects kept across loads.
    static void ForEachLoadedScene(const std::function<void(Scene&)>& f);

    // After a scene's objects have had Awake and OnEnable, before their Start.
    [[nodiscard]] static Event<Scene&, LoadSceneMode>& sceneLoaded();
    [[nodiscard]] static Event<Scene&>& sceneUnloaded();
};

}  // namespace canopy
