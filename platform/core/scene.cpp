/*
 * Holds Scene's constructor, destructor and a snapshot of its roots.
 */
#include "platform/core/scene.h"

namespace canopy {

Scene::Scene(std::string name, int buildIndex, std::string path)
    : Object(std::move(name)), path_(std::move(path)), buildIndex_(buildIndex) {}

Scene::~Scene() = default;

// The pointers don't own their objects, and unlike ForEachObject this includes roots with
// unlinkPending_ set.
std::vector<SceneObject*> Scene::GetRootGameObjects() const {
    std::vector<SceneObject*> out;
    out.reserve(roots_.size());
    for (const auto& r : roots_) {
        out.push_back(r.get());
    }
    return out;
}

}  // namespace canopy
