#pragma once
// What Singleton<T> asks of the scene an instance lives in, out of line and for any component, so
// that the template (included by every singleton's header) needs neither the scene object's nor
// the scene's definition.

#include <memory>
#include <string>

namespace canopy {
class Component;
class SceneObject;
}  // namespace canopy

namespace QuorvelTools::Core::DesignPatterns::Helpers {

/// A new scene object named `name` at the root of the active scene (or of the scene being built).
[[nodiscard]] canopy::SceneObject& CreateHost(const std::string& name);
/// Adds a component made by the caller (frame hooks noted) to `host`, as AddComponent does.
void AddToHost(canopy::SceneObject& host, std::unique_ptr<canopy::Component> component);
/// Destroys the component's whole scene object at the end of the frame.
void DestroyHost(canopy::Component& component);
/// Keeps the component's scene object (its root) across single scene loads.
void KeepHostAcrossLoads(canopy::Component& component);

/// The first component that `matches` on an object active in the hierarchy, over the loaded scenes
/// in load order (objects kept across loads last), as FindFirstObjectByType finds it. `replaced`,
/// and with it every component whose object waits to be destroyed, is passed over when set.
[[nodiscard]] canopy::Component* FindFirstActive(bool (*matches)(const canopy::Component&),
                                                 const canopy::Component* replaced);

}  // namespace QuorvelTools::Core::DesignPatterns::Helpers
