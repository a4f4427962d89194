/*
 * Finds, creates, keeps and destroys the scene objects that carry singleton components.
 * Singleton<T> searches with FindFirstActive first and goes on to add a component only when
 * nothing matches and creation is allowed. No state is held here.
 */
#include "quorvel_tools/core/design_patterns/helpers/singleton_host.h"

#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"
#include "platform/core/scene_object.h"

namespace QuorvelTools::Core::DesignPatterns::Helpers {

canopy::SceneObject& CreateHost(const std::string& name) {
    return canopy::SceneObject::Create(name);
}

void AddToHost(canopy::SceneObject& host, std::unique_ptr<canopy::Component> component) {
    host.AddComponent(std::move(component));
}

void DestroyHost(canopy::Component& component) {
    canopy::Object::Destroy(component.sceneObject());
}

void KeepHostAcrossLoads(canopy::Component& component) {
    canopy::SceneObject::DontDestroyOnLoad(component.sceneObject());
}

canopy::Component* FindFirstActive(bool (*matches)(const canopy::Component&),
                                   const canopy::Component* replaced) {
    canopy::Component* found = nullptr;
    canopy::SceneManager::ForEachLoadedScene([&](canopy::Scene& scene) {
        if (found) {
            return;
        }
        scene.ForEachObject([&](canopy::SceneObject& o) {
            // A return ends only this visit, not the walk, so `found` turns the remaining visits
            // into no-ops and the first match stands.
            if (found || !o.activeInHierarchy() || (replaced && o.isDestroyRequested())) {
                return;
            }
            for (const auto& c : o.components()) {
                // When only the old component is being destroyed, its host can pass the test
                // above, so this comparison keeps it from being found again.
                if (c.get() != replaced && matches(*c)) {
                    found = c.get();
                    return;
                }
            }
        });
    });
    return found;
}

}  // namespace QuorvelTools::Core::DesignPatterns::Helpers
