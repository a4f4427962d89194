#include "platform/core/engine.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "platform/core/application.h"
#include "platform/core/behaviour.h"
#include "platform/core/engine_state.h"
#include "platform/core/guarded_call.h"
#include "platform/core/log.h"
#include "platform/core/preferences.h"
#include "platform/core/prefetch.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/scene_state.h"
#include "platform/core/transform.h"

namespace canopy {
namespace {

Engine* g_current = nullptr;

// The most memory a teardown walk asks for at once from one object to the next (prefetch.h's
// PrefetchSpan): a root and its parts, a few dozen lines; farther apart, the parts alone.
constexpr std::size_t kObjectSpan = 4096;

template <class F>
void Deliver(Behaviour& b, const char* message, F&& f) {
    GuardedCall(message, b, std::forward<F>(f));
}

// One frame hook's walk over the behaviours that have it. By index up to the length it had: what
// joins meanwhile waits for the next merge, and what leaves meanwhile has become nullptr.
template <class F>
void WalkHooked(const std::vector<Behaviour*>& list, const char* message, F call) {
    for (std::size_t i = 0, n = list.size(); i < n; ++i) {
        if (Behaviour* b = list[i]) {
            Deliver(*b, message, [b, &call] { call(b); });
        }
    }
}

}  // namespace

bool Engine::RunsBefore(const Component* a, const Component* b) {
    if (a->order_ != b->order_) {
        return a->order_ < b->order_;
    }
    return a->creationIndex_ < b->creationIndex_;
}

template <class T, class Get>
void Engine::SortInRunOrder(std::vector<T>& list, std::vector<T>& scratch, Get component) {
    Buffers& buf = *buffers_;
    const std::size_t n = list.size();
    if (n < 2) {
        return;
    }
    // One pass: the distinct execution orders (few, in practice), whether each one's entries come
    // in creation order, and whether the whole list is in run order already.
    constexpr std::size_t kMaxOrders = 16;
    int orders[kMaxOrders];
    std::uint64_t lastCreation[kMaxOrders];
    std::size_t counts[kMaxOrders] = {};
    std::size_t distinct = 0;
    bool bucketable = true;
    bool sorted = true;
    buf.runSlots.resize(n);
    const Component* previous = nullptr;
    for (std::size_t i = 0; i < n; ++i) {
        if (i + detail::kPrefetchAhead < n) {
            detail::Prefetch(component(list[i + detail::kPrefetchAhead]));
        }
        const Component* c = component(list[i]);
        if (previous && RunsBefore(c, previous)) {
            sorted = false;
        }
        previous = c;
        if (!bucketable) {
            continue;
        }
        std::size_t slot = 0;
        while (slot < distinct && orders[slot] != c->order_) {
            ++slot;
        }
        if (slot == distinct) {
            if (distinct == kMaxOrders) {
                bucketable = false;
                continue;
            }
            orders[slot] = c->order_;
            lastCreation[slot] = c->creationIndex_;
            ++distinct;
        } else if (c->creationIndex_ < lastCreation[slot]) {
            bucketable = false;
            continue;
        }
        lastCreation[slot] = c->creationIndex_;
        ++counts[slot];
        buf.runSlots[i] = static_cast<std::uint8_t>(slot);
    }
    if (sorted) {
        return;
    }
    if (!bucketable) {
        // Creation indices are unique, so no two entries of different components compare equal:
        // an unstable sort gives the stable order, and unlike std::stable_sort it takes no buffer
        // from the heap (behaviours re-enabled in a level arrive here out of creation order).
        std::sort(list.begin(), list.end(),
                  [&](const T& a, const T& b) { return RunsBefore(component(a), component(b)); });
        return;
    }
    // Each order's entries keep their (creation) order; the orders go lowest first.
    std::size_t start[kMaxOrders];
    for (std::size_t s = 0; s < distinct; ++s) {
        start[s] = 0;
        for (std::size_t t = 0; t < distinct; ++t) {
            if (orders[t] < orders[s]) {
                start[s] += counts[t];
            }
        }
    }
    scratch.clear();
    scratch.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        scratch[start[buf.runSlots[i]]++] = std::move(list[i]);
    }
    list.swap(scratch);
    scratch.clear();
}

Engine::Engine(EngineOptions options, std::unique_ptr<Clock> clock)
    : clock_(std::move(clock)),
      preferences_(std::make_unique<PreferenceStore>()),
      resources_(std::make_unique<ResourceStore>()),
      scenes_(std::make_unique<SceneState>()) {
    static_assert(sizeof(Buffers) <= kBuffersSize,
                  "Engine::Buffers (engine_state.h) outgrew the room engine.h keeps for it: raise "
                  "Engine::kBuffersSize");
    static_assert(alignof(Buffers) <= alignof(std::uint64_t),
                  "Engine::Buffers (engine_state.h) needs a stricter alignment than engine.h gives its room");
    if (g_current) {
        throw std::logic_error("Engine: only one engine may exist at a time");
    }
    g_current = this;
    app_.persistentDataPath = options.persistentDataPath.empty() ? Application::DefaultPersistentDataPath()
                                                                 : options.persistentDataPath;
    app_.version = options.version;
    scenes_->kept = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    scenes_->kept->loaded_ = true;
    keptScene_ = scenes_->kept.get();
    // There is always an active scene, so objects made before the first load have a home.
    auto untitled = std::make_unique<Scene>("Untitled", -1);
    untitled->loaded_ = true;
    scenes_->active = untitled.get();
    scenes_->loaded.push_back(std::move(untitled));
}

Engine::~Engine() {
    shuttingDown_ = true;
    preferences_->Save();
    DestroyAllScenes();
    routines_.StopAll();
    while (!modules_.empty()) {
        // Out of the slots and hook lists first: what it does as it goes no longer finds it, as
        // before it was made. The last one made is the last in each list it is in.
        EngineModule* last = modules_.back().second.get();
        moduleSlots_[modules_.back().first] = nullptr;
        for (std::vector<EngineModule*>& list : buffers_->moduleHooks) {
            if (!list.empty() && list.back() == last) {
                list.pop_back();
            }
        }
        modules_.pop_back();
    }
    resources_.reset();
    g_current = nullptr;
}

Engine& Engine::Current() {
    if (!g_current) {
        throw std::logic_error("Engine: no engine is running");
    }
    return *g_current;
}

Engine* Engine::TryCurrent() noexcept {
    return g_current;
}

std::size_t Engine::NextModuleSlot() noexcept {
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void Engine::AddModule(std::size_t slot, std::unique_ptr<EngineModule> module, std::uint8_t hooks) {
    if (slot >= moduleSlots_.size()) {
        moduleSlots_.resize(slot + 1, nullptr);
    }
    moduleSlots_[slot] = module.get();
    for (int h = 0; h < EngineModule::kHookCount; ++h) {
        if (hooks & (1u << h)) {
            buffers_->moduleHooks[h].push_back(module.get());
        }
    }
    modules_.emplace_back(slot, std::move(module));
}

void Engine::RunFrames(int count) {
    for (int i = 0; i < count; ++i) {
        Frame();
    }
}

void Engine::Frame() {
    Frame(clock_->NextFrameSeconds());
}

void Engine::Frame(double seconds) {
    Buffers& buf = *buffers_;
    seconds = std::max(0.0, seconds);
    // 1. time
    ++time_.frameCount;
    time_.unscaledDeltaTime = static_cast<float>(seconds);
    time_.realTime += seconds;
    const double gameDelta = std::min(seconds, static_cast<double>(time_.maximumDeltaTime)) * time_.timeScale;
    time_.deltaTime = static_cast<float>(gameDelta);
    time_.gameTime += gameDelta;
    time_.fixedAccumulatorNs += std::llround(gameDelta * 1e9);

    // 2. physics steps
    RunPhysicsSteps();

    // 3. input
    CallModules(EngineModule::kReadInput, &EngineModule::OnReadInput);

    // 4. Start, then Update
    RunStarts();
    MergeLive();
    WalkHooked(buf.hooked[0], "Update", [](Behaviour* b) { b->Update(); });

    // 5. frame routines
    routines_.ResumeReady();

    // 6. tweens and delayed calls
    CallModules(EngineModule::kTweens, &EngineModule::OnTweens);

    // 7. LateUpdate
    MergeLive();
    WalkHooked(buf.hooked[1], "LateUpdate", [](Behaviour* b) { b->LateUpdate(); });

    // 8. render
    CallModules(EngineModule::kRender, &EngineModule::OnRender);

    // 9. end of frame
    FlushDestroyed();
    AdvanceSceneOperations();
    FlushDestroyed();
    CallModules(EngineModule::kEndOfFrame, &EngineModule::OnEndOfFrame);
}

void Engine::CallModules(EngineModule::Hook hook, void (EngineModule::*call)()) {
    // By index: a module may be created while the modules run.
    const std::vector<EngineModule*>& list =
        buffers_->moduleHooks[std::countr_zero(static_cast<unsigned>(hook))];
    for (std::size_t i = 0; i < list.size(); ++i) {
        (list[i]->*call)();
    }
}

void Engine::RunPhysicsSteps() {
    Buffers& buf = *buffers_;
    const std::int64_t stepNs = std::llround(static_cast<double>(time_.fixedDeltaTime) * 1e9);
    if (stepNs <= 0) {
        time_.fixedAccumulatorNs = 0;
        return;
    }
    const float frameDelta = time_.deltaTime;
    while (time_.fixedAccumulatorNs >= stepNs) {
        time_.fixedAccumulatorNs -= stepNs;
        time_.fixedTime += time_.fixedDeltaTime;
        time_.inFixedStep = true;
        time_.deltaTime = time_.fixedDeltaTime;
        MergeLive();
        WalkHooked(buf.hooked[2], "FixedUpdate", [](Behaviour* b) { b->FixedUpdate(); });
        const std::vector<EngineModule*>& stepped = buf.moduleHooks[0];
        for (std::size_t i = 0; i < stepped.size(); ++i) {
            stepped[i]->OnPhysicsStep(time_.fixedDeltaTime);
        }
        time_.inFixedStep = false;
        time_.deltaTime = frameDelta;
    }
}

void Engine::MergeLive() {
    Buffers& buf = *buffers_;
    if (!buf.liveHasHoles && buf.pendingLive.empty()) {
        return;
    }
    buf.liveHasHoles = false;
    std::erase(buf.pendingLive, nullptr);
    const auto before = [](const Behaviour* x, const Behaviour* y) { return RunsBefore(x, y); };
    SortInRunOrder(buf.pendingLive, buf.mergeScratch, [](const Behaviour* b) { return b; });
    // One pass for any number of joiners and leavers: a whole scene joins at once after a load.
    // The two lists swap at every merge: each is kept as large as the other, so that the one taken
    // next never grows for a count the other has already held.
    buf.mergeScratch.clear();
    buf.mergeScratch.reserve(std::max(buf.live.capacity(), buf.live.size() + buf.pendingLive.size()));
    std::size_t j = 0;
    for (Behaviour* b : buf.live) {
        if (!b) {
            continue;
        }
        while (j < buf.pendingLive.size() && before(buf.pendingLive[j], b)) {
            buf.mergeScratch.push_back(buf.pendingLive[j++]);
        }
        buf.mergeScratch.push_back(b);
    }
    buf.mergeScratch.insert(buf.mergeScratch.end(), buf.pendingLive.begin() + static_cast<std::ptrdiff_t>(j),
                            buf.pendingLive.end());
    buf.pendingLive.clear();
    buf.live.swap(buf.mergeScratch);
    for (std::vector<Behaviour*>& list : buf.hooked) {
        list.clear();
    }
    for (std::size_t i = 0; i < buf.live.size(); ++i) {
        Behaviour* b = buf.live[i];
        b->listState_ = Behaviour::ListState::kListed;
        b->listIndex_ = static_cast<std::uint32_t>(i);
        for (std::size_t h = 0; h < std::size(buf.hooked); ++h) {
            if (b->frameHooks_ & (1u << h)) {
                b->hookIndex_[h] = static_cast<std::uint32_t>(buf.hooked[h].size());
                buf.hooked[h].push_back(b);
            }
        }
    }
}

void Engine::RunStarts() {
    Buffers& buf = *buffers_;
    while (!buf.startQueue.empty()) {
        buf.startBatch.swap(buf.startQueue);
        // Entries of behaviours destroyed since they were queued stay behind: drop them first.
        std::erase_if(buf.startBatch, [](const Ref<Behaviour>& r) { return !r; });
        SortInRunOrder(buf.startBatch, buf.sortScratch,
                       [](const Ref<Behaviour>& r) { return r.GetUnchecked(); });
        for (const Ref<Behaviour>& ref : buf.startBatch) {
            Behaviour* b = ref.Get();
            if (!b) {
                continue;
            }
            b->startQueued_ = false;
            if (!b->live_ || b->started_) {
                continue;
            }
            b->started_ = true;
            Deliver(*b, "Start", [b] { b->Start(); });
            if (ref && b->live_ && b->listState_ == Behaviour::ListState::kNone) {
                JoinPending(*b);
            }
        }
        buf.startBatch.clear();
    }
}

void Engine::OnComponentAdded(Component& c, EngineKey) {
    Buffers& buf = *buffers_;
    c.creationIndex_ = ++buf.nextCreationIndex;
    c.order_ = c.ExecutionOrder();
    Behaviour* b = Behaviour::From(&c);
    if (!b || !c.sceneObject().activeInHierarchy_) {
        return;
    }
    if (buf.batchDepth > 0) {
        buf.batch.emplace_back(b);
        return;
    }
    std::vector<Ref<Behaviour>> one{Ref<Behaviour>(b)};
    RunActivation(one);
}

void Engine::CollectBehaviours(SceneObject& root, std::vector<Ref<Behaviour>>& out, bool activate) {
    if (!root.activeSelf_) {
        return;
    }
    root.activeInHierarchy_ = activate;
    // The children asked for at once, before the walk needs them one after another.
    for (const auto& child : root.children_) {
        detail::Prefetch(child.get());
    }
    root.ForEachBehaviour([&out](Behaviour& b) { out.emplace_back(&b); });
    for (const auto& child : root.children_) {
        CollectBehaviours(*child, out, activate);
    }
}

void Engine::ActivateSubtree(SceneObject& root) {
    Buffers& buf = *buffers_;
    // The same reused stack as DeactivateSubtree: switching an object on costs no allocation.
    const std::size_t start = buf.walkScratch.size();
    CollectBehaviours(root, buf.walkScratch, true);
    if (buf.batchDepth > 0) {
        buf.batch.insert(buf.batch.end(), buf.walkScratch.begin() + static_cast<std::ptrdiff_t>(start),
                         buf.walkScratch.end());
    } else {
        RunActivation(buf.walkScratch, start);
    }
    buf.walkScratch.resize(start);
}

void Engine::RunActivation(std::vector<Ref<Behaviour>>& list, std::size_t from) {
    // By index, over a copy of each entry: a handler may activate more, growing `list` above
    // this part of it.
    const std::size_t end = list.size();
    for (std::size_t i = from; i < end; ++i) {
        const Ref<Behaviour> ref = list[i];
        Behaviour* b = ref.Get();
        if (!b || !b->sceneObject().activeInHierarchy_ || b->destroying_) {
            continue;
        }
        if (!b->awake_) {
            b->awake_ = true;
            Deliver(*b, "Awake", [b] { b->Awake(); });
        }
        if (ref && b->enabled_ && b->sceneObject().activeInHierarchy_) {
            EnableBehaviour(*b);
        }
    }
}

void Engine::EndBatch() {
    Buffers& buf = *buffers_;
    if (--buf.batchDepth > 0) {
        return;
    }
    // The batch runs from a buffer of its own, since what it activates may open and run batches
    // of its own; the buffers are kept (one per nesting depth, per thread as engines are) so that
    // their capacity is reused.
    thread_local std::vector<std::vector<Ref<Behaviour>>> spareBatches;
    std::vector<Ref<Behaviour>> list;
    if (!spareBatches.empty()) {
        list = std::move(spareBatches.back());
        spareBatches.pop_back();
    }
    list.swap(buf.batch);
    // Entries may have died while the batch was open.
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<Behaviour>& r) { return !r; }),
               list.end());
    SortInRunOrder(list, buf.sortScratch, [](const Ref<Behaviour>& r) { return r.GetUnchecked(); });
    RunActivation(list);
    list.clear();
    spareBatches.push_back(std::move(list));
}

void Engine::DeactivateSubtree(SceneObject& root) {
    Buffers& buf = *buffers_;
    // A stack in one reused buffer: a nested call (from OnDisable) works above this one's part.
    const std::size_t start = buf.walkScratch.size();
    CollectBehaviours(root, buf.walkScratch, false);
    const std::size_t end = buf.walkScratch.size();
    for (std::size_t i = start; i < end; ++i) {
        if (Behaviour* b = buf.walkScratch[i].Get()) {
            routines_.StopAllOwnedBy(b);
            DisableBehaviour(*b);
        }
    }
    buf.walkScratch.resize(start);
}

void Engine::EnableBehaviour(Behaviour& b) {
    if (b.live_) {
        return;
    }
    b.live_ = true;
    Ref<Behaviour> ref(&b);
    Deliver(b, "OnEnable", [&b] { b.OnEnable(); });
    if (!ref || !b.live_) {
        return;
    }
    if (!b.started_) {
        if (!b.startQueued_) {
            b.startQueued_ = true;
            buffers_->startQueue.emplace_back(&b);
        }
    } else if (b.listState_ == Behaviour::ListState::kNone) {
        JoinPending(b);
    }
}

void Engine::JoinPending(Behaviour& b) {
    b.listIndex_ = static_cast<std::uint32_t>(buffers_->pendingLive.size());
    b.listState_ = Behaviour::ListState::kJoining;
    buffers_->pendingLive.push_back(&b);
}

void Engine::DisableBehaviour(Behaviour& b) {
    Buffers& buf = *buffers_;
    if (!b.live_) {
        return;
    }
    b.live_ = false;
    // By stored index: the lists keep their order and are compacted at the next merge.
    if (b.listState_ == Behaviour::ListState::kJoining) {
        buf.pendingLive[b.listIndex_] = nullptr;
    } else if (b.listState_ == Behaviour::ListState::kListed) {
        buf.live[b.listIndex_] = nullptr;
        for (std::size_t h = 0; h < std::size(buf.hooked); ++h) {
            if (b.frameHooks_ & (1u << h)) {
                buf.hooked[h][b.hookIndex_[h]] = nullptr;
            }
        }
        buf.liveHasHoles = true;
    }
    b.listState_ = Behaviour::ListState::kNone;
    Deliver(b, "OnDisable", [&b] { b.OnDisable(); });
}

void Engine::QueueDestroy(Object& o, EngineKey) {
    buffers_->pendingDestroy.push_back({Ref<Object>(&o), nullptr});
}

void Engine::QueueDestroy(SceneObject& o, EngineKey) {
    buffers_->pendingDestroy.push_back({Ref<Object>(&o), &o});
}

void Engine::FlushDestroyed() {
    Buffers& buf = *buffers_;
    if (buf.pendingDestroy.empty()) {
        return;
    }
    DetachBatch detach(*this);
    while (!buf.pendingDestroy.empty()) {
        buf.destroyBatch.swap(buf.pendingDestroy);
        // A scene object, then (checked alive: it may have gone with an earlier entry) the memory
        // from it to the next one, its parts where the pool laid them out together (else the
        // arrays of its parts), then its behaviours.
        detail::PipelinedWalk(
            buf.destroyBatch.size(),
            [&buf](std::size_t i) {
                if (Object* o = buf.destroyBatch[i].object.Get()) {
                    Object::DestroyImmediate(o);
                }
            },
            [&buf](std::size_t i) {
                if (const SceneObject* o = buf.destroyBatch[i].sceneObject) {
                    detail::Prefetch(o);
                }
            },
            [&buf](std::size_t i) {
                if (const Buffers::DestroyRequest& r = buf.destroyBatch[i];
                    r.sceneObject && r.object.IsAlive()) {
                    const SceneObject* next =
                        i + 1 < buf.destroyBatch.size() ? buf.destroyBatch[i + 1].sceneObject : nullptr;
                    if (!detail::PrefetchSpan(r.sceneObject, next, kObjectSpan)) {
                        r.sceneObject->PrefetchParts();
                    }
                }
            },
            [&buf](std::size_t i) {
                if (const Buffers::DestroyRequest& r = buf.destroyBatch[i];
                    r.sceneObject && r.object.IsAlive()) {
                    r.sceneObject->PrefetchComponentsAndChildren(true);
                }
            });
        buf.destroyBatch.clear();
    }
}

Engine::ActivationBatch::ActivationBatch(Engine& e) : engine_(e) {
    ++engine_.buffers_->batchDepth;
}

Engine::ActivationBatch::~ActivationBatch() {
    engine_.EndBatch();
}

Engine::DetachBatch::DetachBatch(Engine& e) : engine_(e) {
    ++engine_.buffers_->detachDepth;
}

Engine::DetachBatch::~DetachBatch() {
    if (--engine_.buffers_->detachDepth == 0) {
        engine_.ReleaseDetached();
    }
}

void Engine::MarkForUnlink(SceneObject& o) {
    Buffers& buf = *buffers_;
    // Noted while the object is at hand: the lists it leaves are compacted once the batch ends.
    o.unlinkPending_ = true;
    if (o.parent_) {
        if (!o.parent_->childrenDirty_) {
            o.parent_->childrenDirty_ = true;
            buf.dirtyParents.emplace_back(o.parent_);
        }
    } else if (o.scene_ && !o.scene_->rootsDirty_) {
        o.scene_->rootsDirty_ = true;
        buf.dirtyScenes.emplace_back(o.scene_);
    }
}

void Engine::ReleaseDetached() {
    Buffers& buf = *buffers_;
    // Each list that lost objects is compacted once, keeping its order: a whole scene's roots
    // leave in one pass instead of one search and erase each.
    auto compact = [&buf](auto& list) {
        std::size_t kept = 0;
        for (auto& p : list) {
            if (p->unlinkPending_) {
                buf.graveyard.push_back(std::move(p));
            } else {
                list[kept++] = std::move(p);
            }
        }
        list.resize(kept);
    };
    while (!buf.dirtyScenes.empty() || !buf.dirtyParents.empty()) {
        // Scenes first: a root's removal takes its whole subtree, and with it any dirty parent in it.
        for (const Ref<Scene>& ref : buf.dirtyScenes) {
            if (Scene* scene = ref.Get()) {
                scene->rootsDirty_ = false;
                compact(scene->roots_);
            }
        }
        buf.dirtyScenes.clear();
        for (const Ref<SceneObject>& ref : buf.dirtyParents) {
            if (SceneObject* p = ref.Get()) {
                p->childrenDirty_ = false;
                compact(p->children_);
                p->transform_->Invalidate();
            }
        }
        buf.dirtyParents.clear();
        // Freed last, in order, from a list of their own: destructors may run code that destroys
        // more (handled by the next round).
        buf.dying.swap(buf.graveyard);
        // The object, then the memory from it to the next one (its parts, where the pool laid
        // them out together) or else its arrays once the object has come.
        detail::PipelinedWalk(
            buf.dying.size(), [&buf](std::size_t i) { buf.dying[i].reset(); },
            [&buf](std::size_t i) { detail::Prefetch(buf.dying[i].get()); },
            [&buf](std::size_t i) {
                const SceneObject* next = i + 1 < buf.dying.size() ? buf.dying[i + 1].get() : nullptr;
                if (!detail::PrefetchSpan(buf.dying[i].get(), next, kObjectSpan)) {
                    buf.dying[i]->PrefetchParts();
                }
            });
        buf.dying.clear();
    }
}

void Engine::CollectDoomed(SceneObject& o, std::vector<Ref<Behaviour>>& out) {
    // Children first, so that OnDestroy runs bottom-up. A child destroyed earlier in the same
    // batch still sits in the list, and has had its messages.
    for (const auto& child : o.children_) {
        if (!child->destroying_) {
            CollectDoomed(*child, out);
        }
    }
    o.ForEachBehaviour([&out](Behaviour& b) { out.emplace_back(&b); });
}

void Engine::DestroyObjectNow(SceneObject& o) {
    Buffers& buf = *buffers_;
    if (o.destroying_) {
        return;
    }
    // Inside a batch an object outlives its destroyed parent until the batch ends: it has had its
    // messages with the parent.
    for (const SceneObject* p = o.parent_; p; p = p->parent_) {
        if (p->destroying_) {
            return;
        }
    }
    Ref<SceneObject> self(&o);
    o.destroying_ = true;
    o.destroyRequested_ = true;
    if (o.activeInHierarchy_) {
        DeactivateSubtree(o);
    }
    const std::size_t start = buf.walkScratch.size();
    CollectDoomed(o, buf.walkScratch);
    const std::size_t end = buf.walkScratch.size();
    for (std::size_t i = start; i < end; ++i) {
        Behaviour* b = buf.walkScratch[i].Get();
        if (!b) {
            continue;
        }
        routines_.StopAllOwnedBy(b);
        DisableBehaviour(*b);
        b->destroying_ = true;
        if (b->awake_) {
            Deliver(*b, "OnDestroy", [b] { b->OnDestroy(); });
        }
        // Its start-queue entry stays behind and is skipped: a destroying behaviour is not live.
        b->startQueued_ = false;
    }
    buf.walkScratch.resize(start);
    if (!self) {
        return;
    }
    if (buf.detachDepth > 0) {
        MarkForUnlink(o);
        return;
    }
    // Release ownership: from the parent, or from the scene's roots.
    std::unique_ptr<SceneObject> owned;
    auto take = [&](auto& list) {
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &o; });
        if (it != list.end()) {
            owned = std::move(*it);
            list.erase(it);
        }
    };
    if (o.parent_) {
        take(o.parent_->children_);
        o.parent_->transform_->Invalidate();
    } else if (o.scene_) {
        take(o.scene_->roots_);
    }
    owned.reset();
}

void Engine::DestroyComponentNow(Component& c) {
    if (c.destroying_) {
        return;
    }
    if (dynamic_cast<Transform*>(&c)) {
        Log::Error("Cannot destroy the transform of '{}': destroy the scene object instead", c.name());
        return;
    }
    c.destroying_ = true;
    Ref<Component> ref(&c);
    if (Behaviour* b = Behaviour::From(&c)) {
        routines_.StopAllOwnedBy(b);
        DisableBehaviour(*b);
        if (b->awake_ && ref) {
            Deliver(*b, "OnDestroy", [b] { b->OnDestroy(); });
        }
        b->startQueued_ = false;
    }
    if (!ref) {
        return;
    }
    auto& list = c.owner_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end()) {
        c.owner_->ComponentLeaving(static_cast<std::size_t>(it - list.begin()));
        std::unique_ptr<Component> owned = std::move(*it);
        list.erase(it);
    }
}

Engine::BuildScope::BuildScope(Engine& e, Scene& scene) : engine_(e), previous_(e.scenes_->building) {
    engine_.scenes_->building = &scene;
}

Engine::BuildScope::~BuildScope() {
    engine_.scenes_->building = previous_;
}

Scene& Engine::SceneForNewObjects(EngineKey) {
    if (scenes_->building) {
        return *scenes_->building;
    }
    // While the engine shuts down there may be no active scene left.
    return scenes_->active ? *scenes_->active : *keptScene_;
}

void Engine::Quit() {
    if (app_.quitting) {
        return;
    }
    app_.quitting = true;
    std::vector<Ref<Behaviour>> all;
    SceneManager::ForEachLoadedScene([&](Scene& s) {
        s.ForEachObject([&](SceneObject& o) {
            if (o.activeInHierarchy()) {
                o.ForEachBehaviour([&all](Behaviour& b) { all.emplace_back(&b); });
            }
        });
    });
    for (const Ref<Behaviour>& ref : all) {
        if (Behaviour* b = ref.Get()) {
            Deliver(*b, "OnApplicationQuit", [b] { b->OnApplicationQuit(); });
        }
    }
    app_.quit.Invoke();
    preferences_->Save();
}

void Engine::DestroyRootsNow(Scene& scene) {
    DetachBatch detach(*this);
    // Over handles: a destruction callback may destroy other roots or create new ones.
    std::vector<Ref<SceneObject>> roots;
    roots.reserve(scene.roots_.size());
    for (const auto& root : scene.roots_) {
        roots.emplace_back(root.get());
    }
    // A root, then the memory up to the next one (or else its arrays), then its behaviours, as
    // FlushDestroyed asks; a root already gone is not read beyond its handle.
    detail::PipelinedWalk(
        roots.size(),
        [this, &roots](std::size_t i) {
            if (SceneObject* o = roots[i].Get()) {
                DestroyObjectNow(*o);
            }
        },
        [&roots](std::size_t i) { detail::Prefetch(roots[i].GetUnchecked()); },
        [&roots](std::size_t i) {
            if (const SceneObject* o = roots[i].Get()) {
                const SceneObject* next = i + 1 < roots.size() ? roots[i + 1].GetUnchecked() : nullptr;
                if (!detail::PrefetchSpan(o, next, kObjectSpan)) {
                    o->PrefetchParts();
                }
            }
        },
        [&roots](std::size_t i) {
            if (const SceneObject* o = roots[i].Get()) {
                o->PrefetchComponentsAndChildren(true);
            }
        });
}

void Engine::DestroyAllScenes() {
    auto destroyScene = [this](Scene& scene) {
        DestroyRootsNow(scene);
        scene.roots_.clear();
    };
    for (auto& s : scenes_->loaded) {
        destroyScene(*s);
    }
    scenes_->active = nullptr;
    destroyScene(*scenes_->kept);
    FlushDestroyed();
    scenes_->loaded.clear();
    scenes_->kept.reset();
    keptScene_ = nullptr;
}

}  // namespace canopy
