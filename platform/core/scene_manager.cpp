/*
 * Queues scene loads and unloads and carries them out at the end of a frame. The SceneManager
 * calls check their arguments and push operations into the engine's SceneState, or answer from its
 * loaded, active and kept scenes. Engine::AdvanceSceneOperations then works through the queue from
 * the front, so requests take effect in order and an asynchronous load that is still waiting holds
 * back those behind it. A load builds its new scene before a Single load removes the old ones.
 */
#include "platform/core/scene_manager.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/engine_state.h"
#include "platform/core/log.h"
#include "platform/core/pool_trim.h"
#include "platform/core/prefetch.h"
#include "platform/core/scene.h"
#include "platform/core/scene_state.h"

namespace canopy {
namespace {

// SceneManager's members pass their key in.
Engine::SceneState& State(EngineKey key) {
    return Engine::Current().scenes(key);
}

bool ValidIndex(int buildIndex, EngineKey key) {
    const auto& list = State(key).buildList;
    return buildIndex >= 0 && buildIndex < static_cast<int>(list.size());
}

}  // namespace

// A queued load stores only its index, so one requested before this call builds the entry the new
// list has at that index.
void SceneManager::SetBuildList(std::vector<SceneBuildEntry> entries) {
    State({}).buildList = std::move(entries);
}

// Appending leaves existing build indexes unchanged; the new entry's index is the previous count.
void SceneManager::AddToBuildList(SceneBuildEntry entry) {
    State({}).buildList.push_back(std::move(entry));
}

int SceneManager::sceneCountInBuildSettings() {
    return static_cast<int>(State({}).buildList.size());
}

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    if (!ValidIndex(buildIndex, {})) {
        Log::Error("Scene with build index {} is not in the build list ({} scenes)", buildIndex,
                   sceneCountInBuildSettings());
        return;
    }
    Engine::SceneState::Operation op;
    op.op = std::make_shared<AsyncOperation>();
    // Skips the one-frame wait of an asynchronous load, but not the queue: operations requested
    // earlier still go first.
    op.immediate = true;
    op.buildIndex = buildIndex;
    op.mode = mode;
    State({}).operations.push_back(std::move(op));
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    if (!ValidIndex(buildIndex, {})) {
        Log::Error("Scene with build index {} is not in the build list ({} scenes)", buildIndex,
                   sceneCountInBuildSettings());
        return nullptr;
    }
    Engine::SceneState::Operation op;
    op.op = std::make_shared<AsyncOperation>();
    op.buildIndex = buildIndex;
    op.mode = mode;
    // Copied before the operation is moved into the queue, so the caller and the queue share one
    // AsyncOperation.
    auto handle = op.op;
    State({}).operations.push_back(std::move(op));
    return handle;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene& scene) {
    auto& state = State({});
    const bool loaded = std::any_of(state.loaded.begin(), state.loaded.end(),
                                    [&](const auto& s) { return s.get() == &scene; });
    if (!loaded) {
        Log::Error("Cannot unload scene '{}': it is not loaded", scene.name());
        return nullptr;
    }
    // This looks only at the present count; operations already queued may lower it, so the count
    // is tested again when the unload runs.
    if (state.loaded.size() == 1) {
        Log::Error("Cannot unload scene '{}': it is the last loaded scene", scene.name());
        return nullptr;
    }
    Engine::SceneState::Operation op;
    op.op = std::make_shared<AsyncOperation>();
    op.load = false;
    // The scene may be gone by the time this runs, for example through a Single load queued
    // earlier; the Ref then yields null and the operation finishes as failed.
    op.target = Ref<Scene>(&scene);
    auto handle = op.op;
    state.operations.push_back(std::move(op));
    return handle;
}

Scene& SceneManager::GetActiveScene() {
    // Only while the engine shuts down is there no active scene: answer with the kept scene.
    auto& state = State({});
    return state.active ? *state.active : *state.kept;
}

// Accepts only scenes in the loaded list. A scene still being built is not in it yet, so the call
// returns false and the active scene stays.
bool SceneManager::SetActiveScene(Scene& scene) {
    auto& state = State({});
    for (const auto& s : state.loaded) {
        if (s.get() == &scene) {
            state.active = &scene;
            return true;
        }
    }
    return false;
}

int SceneManager::sceneCount() {
    return static_cast<int>(State({}).loaded.size());
}

Scene& SceneManager::GetSceneAt(int index) {
    auto& loaded = State({}).loaded;
    if (index < 0 || index >= static_cast<int>(loaded.size())) {
        throw std::out_of_range("SceneManager::GetSceneAt: index out of range");
    }
    return *loaded[static_cast<std::size_t>(index)];
}

// When the same index was loaded additively more than once, the earliest loaded copy is returned.
Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) {
    for (const auto& s : State({}).loaded) {
        if (s->buildIndex() == buildIndex) {
            return s.get();
        }
    }
    return nullptr;
}

void SceneManager::ForEachLoadedScene(const std::function<void(Scene&)>& f) {
    auto& state = State({});
    // Indexing with the size read again each round keeps the loop valid if `f` makes the list
    // grow.
    for (std::size_t i = 0; i < state.loaded.size(); ++i) {
        f(*state.loaded[i]);
    }
    if (state.kept) {
        f(*state.kept);
    }
}

Event<Scene&, LoadSceneMode>& SceneManager::sceneLoaded() {
    return State({}).loadedEvent;
}

Event<Scene&>& SceneManager::sceneUnloaded() {
    return State({}).unloadedEvent;
}

// The engine's side: runs at the end of every frame.
void Engine::AdvanceSceneOperations() {
    SceneState& state = *scenes_;

    auto unloadNow = [&](Scene& scene) {
        // The roots go while the scene is still listed as loaded. The search comes afterwards, so
        // no iterator is held across their destruction.
        DestroyRootsNow(scene);
        auto it = std::find_if(state.loaded.begin(), state.loaded.end(),
                               [&](const auto& s) { return s.get() == &scene; });
        if (it == state.loaded.end()) {
            return;
        }
        // Keeps the Scene alive past the erase, so listeners of unloadedEvent still get a valid
        // reference; it is destroyed when the lambda returns.
        std::unique_ptr<Scene> owned = std::move(*it);
        state.loaded.erase(it);
        owned->loaded_ = false;
        if (state.active == owned.get()) {
            // Falls back to the earliest loaded scene. During a Single load the list runs empty
            // and this stays null until the new scene takes over.
            state.active = state.loaded.empty() ? nullptr : state.loaded.front().get();
        }
        state.unloadedEvent.Invoke(*owned);
    };

    auto loadNow = [&](const SceneState::Operation& op) -> bool {
        RunStartup();
        const SceneBuildEntry& entry = state.buildList[static_cast<std::size_t>(op.buildIndex)];
        auto scene = std::make_unique<Scene>(entry.name, op.buildIndex, entry.path);
        Scene* raw = scene.get();
        {
            // The batch must end before loadedEvent is invoked, which is why it has a block of its
            // own.
            ActivationBatch batch(*this);
            bool ok = false;
            try {
                BuildScope into(*this, *raw);
                // An entry without a build function loads as an empty scene. If build throws, `ok`
                // stays false and the failure path below handles both cases.
                ok = !entry.build || entry.build(*raw);
            } catch (const std::exception& e) {
                Log::Error("Building scene '{}' threw: {}", entry.name, e.what());
            }
            if (!ok) {
                Log::Error("Scene '{}' (build index {}) failed to load; the loaded scenes are unchanged",
                           entry.name, op.buildIndex);
                // Nothing of the failed scene may wake up.
                buffers_->batch.clear();
                // The failed scene never entered the loaded list; its roots are destroyed here and
                // the Scene itself goes with the local pointer on return.
                DestroyRootsNow(*raw);
                return false;
            }
            if (op.mode == LoadSceneMode::Single) {
                // unloadNow erases from state.loaded, so the scenes are collected first. A Ref
                // turns null if unloading one scene also removes another. The new scene is not
                // listed yet and so is not unloaded.
                std::vector<Ref<Scene>> old;
                for (const auto& s : state.loaded) {
                    old.emplace_back(s.get());
                }
                for (const Ref<Scene>& s : old) {
                    if (Scene* sc = s.Get()) {
                        unloadNow(*sc);
                    }
                }
            }
            // SceneObject::Create copies this flag into a new root's activeInHierarchy_, so roots
            // made by build have been inactive until now.
            raw->loaded_ = true;
            state.loaded.push_back(std::move(scene));
            // An additive load leaves the active scene alone unless there is none.
            if (op.mode == LoadSceneMode::Single || !state.active) {
                state.active = raw;
            }
            // Objects of a loaded scene are active in the hierarchy from here on; the batch's end
            // delivers Awake and OnEnable in execution order.
            // A root, its arrays, then its components and children.
            const auto& roots = raw->roots_;
            // A root with activeSelf false is skipped, so its whole subtree stays inactive.
            auto activate = [&roots, this](std::size_t i) {
                if (roots[i]->activeSelf()) {
                    ActivateSubtree(*roots[i]);
                }
            };
            detail::PipelinedWalk(
                roots.size(), activate, [&roots](std::size_t i) { detail::Prefetch(roots[i].get()); },
                [&roots](std::size_t i) { roots[i]->PrefetchParts(); },
                [&roots](std::size_t i) { roots[i]->PrefetchComponentsAndChildren(); });
        }
        state.loadedEvent.Invoke(*raw, op.mode);
        return true;
    };

    while (!state.operations.empty()) {
        SceneState::Operation& op = state.operations.front();
        if (op.load) {
            // With nothing ahead of it, a load requested in frame 10 gets its progress value at
            // the end of frame 10 and is built at the end of frame 11, if activation is allowed by
            // then.
            if (!op.immediate && op.stage == 0) {
                // The first end of frame reads the scene; activation waits for the next one.
                op.stage = 1;
                op.op->SetProgress(0.9f);
                return;
            }
            // Returning without popping keeps the held load at the front, so later requests cannot
            // overtake it.
            if (!op.op->allowSceneActivation()) {
                return;
            }
            // Taken off the queue before it runs. Requests made by build functions or event
            // listeners meanwhile join the queue and are looked at by this same loop.
            SceneState::Operation current = std::move(op);
            state.operations.pop_front();
            const bool ok = loadNow(current);
            // The old scene's memory is kept for the next load, up to a bound.
            detail::PoolTrim();
            // Reported after the loaded event, so whoever waits on the operation sees it finish
            // once listeners have run.
            current.op->Finish(ok);
        } else {
            SceneState::Operation current = std::move(op);
            state.operations.pop_front();
            bool ok = false;
            // With two scenes loaded, unload requests for both are accepted. The first leaves one
            // scene, so the second fails this test and finishes with false.
            if (Scene* scene = current.target.Get(); scene && state.loaded.size() > 1) {
                unloadNow(*scene);
                detail::PoolTrim();
                ok = true;
            }
            current.op->Finish(ok);
        }
    }
}

}  // namespace canopy
