#pragma once
// The engine's scene bookkeeping, shared by the engine and the scene manager facade.

#include <deque>
#include <memory>
#include <vector>

#include "platform/core/async_operation.h"
#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"

namespace canopy {

struct Engine::SceneState {
    struct Operation {
        std::shared_ptr<AsyncOperation> op;
        bool load = true;
        bool immediate = false;  // LoadScene: completes at the end of the frame it was asked in
        int buildIndex = -1;
        LoadSceneMode mode = LoadSceneMode::Single;
        Ref<Scene> target;  // unloads
        int stage = 0;
    };

    std::vector<SceneBuildEntry> buildList;
    std::vector<std::unique_ptr<Scene>> loaded;  // load order
    std::unique_ptr<Scene> kept;                 // objects kept across loads
    Scene* active = nullptr;
    Scene* building = nullptr;  // the scene being filled by a build callback
    std::deque<Operation> operations;
    Event<Scene&, LoadSceneMode> loadedEvent;
    Event<Scene&> unloadedEvent;
};

}  // namespace canopy
