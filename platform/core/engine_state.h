#pragma once
// The engine's lifecycle buffers: the per-frame behaviour lists, the queues of starts, activations
// and destructions, and the reused scratch space behind them. Only the engine's own sources
// include this; engine.h keeps room for it in place (in_place.h), so a change here rebuilds the
// engine alone and a frame reaches the buffers as it would members.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/ref.h"

namespace canopy {

class Behaviour;
class Object;
class Scene;
class SceneObject;

struct Engine::Buffers {
    // Live behaviours (enabled, active, started), sorted by execution order then creation; removed
    // entries become nullptr until the next merge so that a walk in progress is never disturbed.
    std::vector<Behaviour*> live;
    std::vector<Behaviour*> pendingLive;
    std::vector<Behaviour*> mergeScratch;  // reused buffer
    bool liveHasHoles = false;
    // The listed behaviours that have each frame hook (Behaviour::FrameHook bit i's at i), in the
    // order of `live`: a frame's walk calls every entry, never reading a behaviour it does not call.
    // Rebuilt with `live`; a leaver's entries become nullptr as its entry there does.
    std::vector<Behaviour*> hooked[3];
    // The modules that override each hook (EngineModule::Hook bit i's at i), in the order made.
    std::vector<EngineModule*> moduleHooks[EngineModule::kHookCount];
    std::vector<Ref<Behaviour>> startQueue;
    std::vector<Ref<Behaviour>> startBatch;  // reused buffer
    struct DestroyRequest {
        Ref<Object> object;
        SceneObject* sceneObject = nullptr;  // the same, when it is one: its parts are asked for ahead
    };
    std::vector<DestroyRequest> pendingDestroy;
    std::vector<DestroyRequest> destroyBatch;  // reused buffer
    int batchDepth = 0;
    int detachDepth = 0;
    std::vector<Ref<SceneObject>> dirtyParents;
    std::vector<Ref<Scene>> dirtyScenes;
    std::vector<std::unique_ptr<SceneObject>> graveyard;
    std::vector<std::unique_ptr<SceneObject>> dying;  // reused buffer
    std::vector<Ref<Behaviour>> walkScratch;  // behaviours of subtrees being switched on, off or destroyed
    std::vector<Ref<Behaviour>> batch;
    std::vector<Ref<Behaviour>> sortScratch;  // reused buffers of SortInRunOrder
    std::vector<std::uint8_t> runSlots;
    std::uint64_t nextCreationIndex = 0;
};

// While one exists, destroyed scene objects stay in their lists (marked) and leave them all at
// once when the outermost batch ends.
class Engine::DetachBatch {
public:
    explicit DetachBatch(Engine& e);
    ~DetachBatch();
    DetachBatch(const DetachBatch&) = delete;
    DetachBatch& operator=(const DetachBatch&) = delete;

private:
    Engine& engine_;
};

}  // namespace canopy
