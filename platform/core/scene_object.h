#pragma once
// SceneObject: a named node of a scene, with a layer, a tag, an active flag, a transform and
// components. Its scene owns it (or its parent does); everyone else holds Ref<SceneObject>.

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/behaviour_mask.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/object_pool.h"
#include "platform/core/transform.h"

namespace canopy {

class RectTransform;
class Scene;
class SceneObject;

namespace detail {

// How a scene object (or a scene) keeps what it owns: from the pool, beside the objects listed.
template <class T>
using OwnedList = std::vector<std::unique_ptr<T>, PoolAllocator<std::unique_ptr<T>>>;

}  // namespace detail

class SceneObject final : public Object {
public:
    // Read-only views of what the object owns, valid until it adds or loses a component or child.
    using ComponentList = std::span<const std::unique_ptr<Component>>;
    using ChildList = std::span<const std::unique_ptr<SceneObject>>;

    // Creates an object at the root of the active scene (or of the scene being built), or under a
    // parent, keeping local placement at identity. `rect` gives it a RectTransform.
    static SceneObject& Create(std::string name = "New Object", Transform* parent = nullptr,
                               bool rect = false);
    static SceneObject& CreateUI(std::string name, Transform* parent = nullptr) {
        return Create(std::move(name), parent, true);
    }

    ~SceneObject() override;

    [[nodiscard]] Transform& transform() const { return *transform_; }
    // The RectTransform, or nullptr for an ordinary transform.
    [[nodiscard]] RectTransform* rectTransform() const;
    [[nodiscard]] Scene& scene() const;

    [[nodiscard]] int layer() const { return layer_; }
    void SetLayer(int layer);
    [[nodiscard]] const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    [[nodiscard]] bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    [[nodiscard]] bool activeSelf() const { return activeSelf_; }
    [[nodiscard]] bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Adds a component; on an active object its Awake and OnEnable run before this returns.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
        static_assert(!std::is_base_of_v<Transform, T>, "every scene object has exactly one transform");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Behaviour::NoteFrameHooks(ref);
        Attach(std::move(component));
        return ref;
    }
    // Adds an already constructed component (content loading and copies).
    Component& AddComponent(std::unique_ptr<Component> component);

    template <class T>
    [[nodiscard]] T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                out.push_back(t);
            }
        }
    }
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    // Depth-first, this object first, children in order. Inactive objects are skipped (with
    // everything below them) unless includeInactive.
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) {
            return nullptr;
        }
        if (T* t = GetComponent<T>()) {
            return t;
        }
        for (const auto& child : children_) {
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) {
            return;
        }
        GetComponents(out);
        for (const auto& child : children_) {
            child->GetComponentsInChildren(out, includeInactive);
        }
    }
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    // This object first, then each parent up to the root.
    template <class T>
    [[nodiscard]] T* GetComponentInParent(bool includeInactive = false) const {
        for (const SceneObject* o = this; o; o = o->parent_) {
            if (includeInactive || o->activeInHierarchy_) {
                if (T* t = o->GetComponent<T>()) {
                    return t;
                }
            }
        }
        return nullptr;
    }

    [[nodiscard]] ComponentList components() const { return components_; }
    // Calls `f` with each behaviour among the components, in order, reading only those.
    template <class F>
    void ForEachBehaviour(F f) const {
        behaviours_.ForEach(components_, f);
    }
    [[nodiscard]] SceneObject* parentObject() const { return parent_; }
    [[nodiscard]] ChildList children() const { return children_; }

    // Keeps the object (its root, with everything below) alive across single scene loads.
    static void DontDestroyOnLoad(SceneObject& object);
    [[nodiscard]] bool isKeptAcrossLoads() const;

    // The first active object with this name in the loaded scenes, or nullptr.
    [[nodiscard]] static SceneObject* Find(std::string_view name);

    // True between a Destroy request and the end of the frame.
    [[nodiscard]] bool isDestroyRequested() const { return destroyRequested_; }

protected:
    void RequestDestroy() override;
    void DestroyNow() override;

private:
    friend class Engine;
    friend class Transform;
    friend class Scene;
    friend class Component;
    SceneObject(std::string name, bool rect);
    void Attach(std::unique_ptr<Component> component);
    // Asks for the arrays of its components and children, for a walk over many objects that
    // reaches this one soon.
    void PrefetchParts() const noexcept;
    // The next stage: its components (or, for a destroy, its behaviours alone) and its children
    // themselves, once the arrays have come.
    void PrefetchComponentsAndChildren(bool behavioursOnly = false) const noexcept;
    // Keeps `behaviours_` right when component `index` leaves.
    void ComponentLeaving(std::size_t index) noexcept { behaviours_.Leaving(index, components_); }

    detail::OwnedList<Component> components_;  // [0] is the transform
    BehaviourMask behaviours_;                 // which of components_ are behaviours
    detail::OwnedList<SceneObject> children_;
    Transform* transform_ = nullptr;
    SceneObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // set when the object joins an active parent or scene
    bool destroyRequested_ = false;
    bool destroying_ = false;
    bool unlinkPending_ = false;  // destroyed; leaves its list when the engine's detach batch ends
    bool childrenDirty_ = false;  // some child waits to leave children_
};

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return owner_->GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return owner_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return owner_->GetComponentInParent<T>(includeInactive);
}

}  // namespace canopy
