#pragma once
// Scene: a set of root scene objects loaded together. Owned by the engine's scene manager.

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/scene_object.h"

namespace canopy {

class Scene final : public Object {
public:
    Scene(std::string name, int buildIndex, std::string path = {});
    ~Scene() override;

    [[nodiscard]] int buildIndex() const { return buildIndex_; }
    [[nodiscard]] const std::string& path() const { return path_; }
    [[nodiscard]] bool isLoaded() const { return loaded_; }
    [[nodiscard]] int rootCount() const { return static_cast<int>(roots_.size()); }
    [[nodiscard]] std::vector<SceneObject*> GetRootGameObjects() const;
    [[nodiscard]] SceneObject::ChildList roots() const { return roots_; }

    // Depth-first over every object of the scene, roots in order.
    template <class F>
    void ForEachObject(F&& f) const {
        for (const auto& r : roots_) {
            if (!r->unlinkPending_) {
                Walk(*r, f);
            }
        }
    }

private:
    friend class Engine;
    friend class SceneObject;
    friend class Transform;
    template <class F>
    static void Walk(SceneObject& o, F& f) {
        f(o);
        for (const auto& c : o.children()) {
            if (!c->unlinkPending_) {
                Walk(*c, f);
            }
        }
    }

    detail::OwnedList<SceneObject> roots_;
    std::string path_;
    int buildIndex_;
    bool loaded_ = false;
    bool rootsDirty_ = false;  // some root waits to leave roots_
};

// The first component of type T on an object active in the hierarchy, over the loaded scenes in
// load order (objects kept across loads last), or nullptr.
template <class T>
[[nodiscard]] T* FindFirstObjectByType();
template <class T>
[[nodiscard]] std::vector<T*> FindObjectsByType(bool includeInactive = false);

}  // namespace canopy

#include "platform/core/scene_manager.h"

namespace canopy {

template <class T>
T* FindFirstObjectByType() {
    T* found = nullptr;
    SceneManager::ForEachLoadedScene([&](Scene& scene) {
        if (found) {
            return;
        }
        scene.ForEachObject([&](SceneObject& o) {
            if (!found && o.activeInHierarchy()) {
                found = o.GetComponent<T>();
            }
        });
    });
    return found;
}

template <class T>
std::vector<T*> FindObjectsByType(bool includeInactive) {
    std::vector<T*> out;
    SceneManager::ForEachLoadedScene([&](Scene& scene) {
        scene.ForEachObject([&](SceneObject& o) {
            if (includeInactive || o.activeInHierarchy()) {
                o.GetComponents(out);
            }
        });
    });
    return out;
}

}  // namespace canopy
