#pragma once
// Engine: the frame loop and everything one run of the game owns (scenes, time, frame routines,
// modules, preferences, resources). One engine exists at a time; static facades (Time,
// SceneManager, Application, Preferences, Resources) reach it through Engine::Current().
//
// One frame, in this order:
//   1. advance time (real time by the frame's duration; game time by that times the time scale)
//   2. zero or more physics steps: FixedUpdate, then each module's physics step
//   3. read input
//   4. Start for components not yet started, then Update
//   5. frame routines whose wait is over
//   6. tweens and delayed calls
//   7. LateUpdate
//   8. render
//   9. end of frame: pending destructions, then scene loads and unloads that complete

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/async_operation.h"
#include "platform/core/clock.h"
#include "platform/core/engine_module.h"
#include "platform/core/event.h"
#include "platform/core/in_place.h"
#include "platform/core/ref.h"
#include "platform/core/routine_scheduler.h"
#include "platform/core/scene_manager.h"

namespace canopy {

class Behaviour;
class Component;
class DataAsset;
class Scene;
class SceneObject;
class PreferenceStore;
class ResourceStore;

// The key to the engine's internal calls (lifecycle plumbing, writable time and application
// state, scene bookkeeping): only the core classes that drive the lifecycle can make one, so game
// code cannot call them by accident.
class EngineKey {
private:
    EngineKey() = default;
    friend class Application;
    friend class Behaviour;
    friend class Component;
    friend class Engine;
    friend class SceneManager;
    friend class SceneObject;
    friend class Time;
    friend class Transform;
};

struct EngineOptions {
    // Where saves and preferences go; empty means the per-user default directory.
    std::string persistentDataPath;
    std::string version = "0.1.0";
};

class Engine {
public:
    explicit Engine(EngineOptions options = {},
                    std::unique_ptr<Clock> clock = std::make_unique<ManualClock>());
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The running engine. Throws std::logic_error when there is none.
    [[nodiscard]] static Engine& Current();
    [[nodiscard]] static Engine* TryCurrent() noexcept;

    void SetClock(std::unique_ptr<Clock> clock) { clock_ = std::move(clock); }
    [[nodiscard]] Clock& clock() { return *clock_; }

    // One frame lasting what the clock says, or exactly `seconds`.
    void Frame();
    void Frame(double seconds);
    void RunFrames(int count);

    // The module of type M, created on first use (M needs a default constructor).
    template <class M>
    M& Module() {
        if (M* m = FindModule<M>()) {
            return *m;
        }
        auto owned = std::make_unique<M>();
        M& ref = *owned;
        AddModule(ModuleSlot<M>(), std::move(owned), EngineModule::HooksOf<M>());
        return ref;
    }
    template <class M>
    [[nodiscard]] M* FindModule() const {
        const std::size_t slot = ModuleSlot<M>();
        return slot < moduleSlots_.size() ? static_cast<M*>(moduleSlots_[slot]) : nullptr;
    }

    // Calls OnApplicationQuit on live components and the quit listeners; the app then stops.
    void Quit();

    // Runs the registered start-up hooks (startup.h) once; the first scene load does it too.
    void RunStartup();
    [[nodiscard]] bool isStartupDone() const { return startupDone_; }
    // True while the destructor takes the run apart: destruction handlers that run then must not
    // build anything new.
    [[nodiscard]] bool isShuttingDown() const { return shuttingDown_; }

    [[nodiscard]] RoutineScheduler& routines() { return routines_; }
    [[nodiscard]] PreferenceStore& preferences() { return *preferences_; }
    [[nodiscard]] ResourceStore& resources() { return *resources_; }

    struct TimeState {
        double realTime = 0.0;   // seconds since start, unscaled
        double gameTime = 0.0;   // seconds since start, scaled
        double fixedTime = 0.0;  // game time of the latest physics step
        float deltaTime = 0.0f;
        float unscaledDeltaTime = 0.0f;
        float fixedDeltaTime = 0.02f;
        float timeScale = 1.0f;
        float maximumDeltaTime = 1.0f / 3.0f;
        std::int64_t frameCount = 0;
        std::int64_t fixedAccumulatorNs = 0;  // integer, so step counts are exact
        bool inFixedStep = false;
    };
    [[nodiscard]] const TimeState& time() const { return time_; }
    [[nodiscard]] TimeState& time(EngineKey) { return time_; }

    struct AppState {
        std::string persistentDataPath;
        std::string version;
        bool quitting = false;
        Event<> quit;
    };
    [[nodiscard]] const AppState& app() const { return app_; }
    [[nodiscard]] AppState& app(EngineKey) { return app_; }

    // --- lifecycle plumbing, for SceneObject / Behaviour ---
    void OnComponentAdded(Component& c, EngineKey);
    void ActivateSubtree(SceneObject& root, EngineKey) { ActivateSubtree(root); }
    void DeactivateSubtree(SceneObject& root, EngineKey) { DeactivateSubtree(root); }
    void EnableBehaviour(Behaviour& b, EngineKey) { EnableBehaviour(b); }
    void DisableBehaviour(Behaviour& b, EngineKey) { DisableBehaviour(b); }
    void QueueDestroy(Object& o, EngineKey);
    void QueueDestroy(SceneObject& o, EngineKey);
    void DestroyObjectNow(SceneObject& o, EngineKey) { DestroyObjectNow(o); }
    // An object destroyed in the open batch moved to another list, which must lose it too.
    void MarkForUnlink(SceneObject& o, EngineKey) { MarkForUnlink(o); }
    void DestroyComponentNow(Component& c, EngineKey) { DestroyComponentNow(c); }
    [[nodiscard]] Scene& SceneForNewObjects(EngineKey);
    [[nodiscard]] Scene& keptScene() { return *keptScene_; }

    // Groups creations so that Awake and OnEnable run for all of them afterwards, in execution
    // order (scene building and template instantiation).
    class ActivationBatch {
    public:
        explicit ActivationBatch(Engine& e);
        ~ActivationBatch();
        ActivationBatch(const ActivationBatch&) = delete;
        ActivationBatch& operator=(const ActivationBatch&) = delete;

    private:
        Engine& engine_;
    };

    // While it exists, new root objects go into `scene` instead of the active scene (scene
    // building, and scenes that hold template prototypes and never load).
    class BuildScope {
    public:
        BuildScope(Engine& e, Scene& scene);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        Engine& engine_;
        Scene* previous_;
    };

    // --- scene management, for SceneManager ---
    struct SceneState;
    [[nodiscard]] SceneState& scenes(EngineKey) { return *scenes_; }

private:
    // Each module type's place in moduleSlots_, numbered on its first look-up: a look-up is an
    // index, not a comparison of type names.
    template <class M>
    static std::size_t ModuleSlot() {
        static const std::size_t slot = NextModuleSlot();
        return slot;
    }
    static std::size_t NextModuleSlot() noexcept;
    void AddModule(std::size_t slot, std::unique_ptr<EngineModule> module, std::uint8_t hooks);
    void ActivateSubtree(SceneObject& root);
    void DeactivateSubtree(SceneObject& root);
    void EnableBehaviour(Behaviour& b);
    void DisableBehaviour(Behaviour& b);
    void DestroyObjectNow(SceneObject& o);
    void DestroyComponentNow(Component& c);
    // Execution order (read once when the component was added), then creation order.
    static bool RunsBefore(const Component* a, const Component* b);
    // Puts `list` in run order (RunsBefore), `component` giving each entry's component; `scratch`
    // is a reused buffer. Linear when the entries of each execution order are already in creation
    // order, as a scene's walk gives them.
    template <class T, class Get>
    void SortInRunOrder(std::vector<T>& list, std::vector<T>& scratch, Get component);
    // The modules whose type overrides `hook`, in the order they were made.
    void CallModules(EngineModule::Hook hook, void (EngineModule::*call)());
    void RunPhysicsSteps();
    void MergeLive();
    void RunStarts();
    void FlushDestroyed();
    void AdvanceSceneOperations();
    void EndBatch();
    void RunActivation(std::vector<Ref<Behaviour>>& list, std::size_t from = 0);
    void CollectBehaviours(SceneObject& root, std::vector<Ref<Behaviour>>& out, bool activate);
    void DestroyRootsNow(Scene& scene);
    void JoinPending(Behaviour& b);
    // The behaviours of a subtree about to be destroyed, children first.
    static void CollectDoomed(SceneObject& o, std::vector<Ref<Behaviour>>& out);
    void MarkForUnlink(SceneObject& o);
    void ReleaseDetached();

    // Destroyed scene objects leave their lists all at once while one exists (engine_state.h).
    class DetachBatch;
    void DestroyAllScenes();

    std::unique_ptr<Clock> clock_;
    TimeState time_;
    AppState app_;
    RoutineScheduler routines_;
    // The modules in the order they were made, each with its slot; and by slot (nullptr: not made).
    std::vector<std::pair<std::size_t, std::unique_ptr<EngineModule>>> modules_;
    std::vector<EngineModule*> moduleSlots_;
    std::unique_ptr<PreferenceStore> preferences_;
    std::unique_ptr<ResourceStore> resources_;

    // The lifecycle buffers (behaviour lists, queues, scratch space: engine_state.h), built in
    // place: the frame reaches them at a fixed offset from the engine, as members, with no pointer
    // to load. The room is counted in vectors so that it fits every standard library's; the
    // engine's constructor stops the build if they outgrow it.
    struct Buffers;
    static constexpr std::size_t kBuffersSize = 25 * sizeof(std::vector<void*>) + 4 * sizeof(std::uint64_t);
    detail::InPlace<Buffers, kBuffersSize, alignof(std::uint64_t)> buffers_;
    std::unique_ptr<SceneState> scenes_;
    Scene* keptScene_ = nullptr;
    bool startupDone_ = false;
    bool shuttingDown_ = false;
};

}  // namespace canopy
