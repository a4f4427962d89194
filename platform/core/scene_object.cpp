#include "platform/core/scene_object.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/prefetch.h"
#include "platform/core/rect_transform.h"
#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"
#include "platform/core/transform.h"

namespace canopy {

SceneObject::SceneObject(std::string name, bool rect) : Object(std::move(name)) {
    std::unique_ptr<Transform> t =
        rect ? std::unique_ptr<Transform>(std::make_unique<RectTransform>()) : std::make_unique<Transform>();
    transform_ = t.get();
    transform_->owner_ = this;
    components_.reserve(4);  // room for a few components without regrowing: one block, not three
    components_.push_back(std::move(t));
}

void SceneObject::PrefetchParts() const noexcept {
    detail::Prefetch(components_.data());
    if (!children_.empty()) {
        detail::Prefetch(children_.data());
    }
}

void SceneObject::PrefetchComponentsAndChildren(bool behavioursOnly) const noexcept {
    // As far as a behaviour's flags: its handle and those are what a walk reads first.
    if (behavioursOnly) {
        ForEachBehaviour([](const Behaviour& b) { detail::PrefetchBytes(&b, sizeof(Behaviour)); });
    } else {
        for (const auto& c : components_) {
            detail::PrefetchBytes(c.get(), sizeof(Behaviour));
        }
    }
    for (const auto& child : children_) {
        detail::Prefetch(child.get());
    }
}

SceneObject::~SceneObject() {
    // The children and the components are asked for now and reached one after another: only
    // their first lines, which each destructor reads first (asking for whole objects costs more
    // than it saves in a scene too large for the cache).
    for (const auto& child : children_) {
        detail::PrefetchBytes(child.get(), sizeof(Object));
    }
    for (const auto& c : components_) {
        detail::PrefetchBytes(c.get(), sizeof(Object));
    }
    // Children go first, then components in reverse order of addition, the transform last.
    children_.clear();
    while (!components_.empty()) {
        components_.pop_back();
    }
}

SceneObject& SceneObject::Create(std::string name, Transform* parent, bool rect) {
    Engine& engine = Engine::Current();
    std::unique_ptr<SceneObject> owned(new SceneObject(std::move(name), rect));
    SceneObject& o = *owned;
    engine.OnComponentAdded(*o.transform_, {});
    if (parent) {
        SceneObject& p = parent->sceneObject();
        o.parent_ = &p;
        o.scene_ = p.scene_;
        o.activeInHierarchy_ = p.activeInHierarchy_;
        p.children_.push_back(std::move(owned));
        o.transform_->OnParentChanged();
    } else {
        Scene& scene = engine.SceneForNewObjects({});
        o.scene_ = &scene;
        o.activeInHierarchy_ = scene.isLoaded();
        scene.roots_.push_back(std::move(owned));
    }
    o.transform_->Invalidate();
    return o;
}

RectTransform* SceneObject::rectTransform() const {
    return transform_->isRect_ ? static_cast<RectTransform*>(transform_) : nullptr;
}

Scene& SceneObject::scene() const {
    return *scene_;
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer >= 32) {
        Log::Error("Layer {} of '{}' is outside 0..31", layer, name());
        return;
    }
    if (layer_ != layer) {
        layer_ = layer;
        transform_->NotifyWatcher();
    }
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    activeSelf_ = active;
    const bool parentActive = parent_ ? parent_->activeInHierarchy_ : (scene_ && scene_->isLoaded());
    if (!parentActive || destroying_) {
        return;
    }
    Engine& engine = Engine::Current();
    if (active) {
        engine.ActivateSubtree(*this, {});
    } else {
        // activeSelf is already false; the walk needs it true to visit this object.
        activeSelf_ = true;
        engine.DeactivateSubtree(*this, {});
        activeSelf_ = false;
    }
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component) {
    Component& ref = *component;
    Attach(std::move(component));
    return ref;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    component->owner_ = this;
    Component& c = *component;
    c.isBehaviour_ = dynamic_cast<Behaviour*>(&c) != nullptr;  // the one cast; walks read the flag
    behaviours_.Added(components_.size(), c.isBehaviour_);
    components_.push_back(std::move(component));
    Engine::Current().OnComponentAdded(c, {});
}

void SceneObject::DontDestroyOnLoad(SceneObject& object) {
    SceneObject* root = &object;
    while (root->parent_) {
        root = root->parent_;
    }
    Engine& engine = Engine::Current();
    Scene& kept = engine.keptScene();
    if (root->scene_ == &kept) {
        return;
    }
    auto& roots = root->scene_->roots_;
    auto it = std::find_if(roots.begin(), roots.end(), [&](const auto& p) { return p.get() == root; });
    if (it == roots.end()) {
        return;
    }
    std::unique_ptr<SceneObject> owned = std::move(*it);
    roots.erase(it);
    // A root of a scene still being built becomes active now that it lives in a loaded scene.
    const bool wasActive = owned->activeInHierarchy_;
    kept.roots_.push_back(std::move(owned));
    struct Rehome {
        static void Run(SceneObject& o, Scene* s) {
            o.scene_ = s;
            for (auto& c : o.children_) {
                Run(*c, s);
            }
        }
    };
    Rehome::Run(*root, &kept);
    if (root->unlinkPending_) {
        engine.MarkForUnlink(*root, {});
    }
    if (!wasActive && root->activeSelf_) {
        engine.ActivateSubtree(*root, {});
    }
}

bool SceneObject::isKeptAcrossLoads() const {
    const Engine* engine = Engine::TryCurrent();
    return engine && scene_ == &const_cast<Engine*>(engine)->keptScene();
}

SceneObject* SceneObject::Find(std::string_view name) {
    SceneObject* found = nullptr;
    SceneManager::ForEachLoadedScene([&](Scene& scene) {
        scene.ForEachObject([&](SceneObject& o) {
            if (!found && o.activeInHierarchy_ && o.name() == name) {
                found = &o;
            }
        });
    });
    return found;
}

void SceneObject::RequestDestroy() {
    destroyRequested_ = true;
    Engine::Current().QueueDestroy(*this, {});
}

void SceneObject::DestroyNow() {
    Engine::Current().DestroyObjectNow(*this, {});
}

}  // namespace canopy
