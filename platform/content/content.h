#pragma once
// Content: the JSON files under the content folder, turned into scenes, templates and data assets.
//
// File formats (paths are relative to the content root; "/" separates folders; ".." is refused):
//   build list   {"scenes": [{"name": "Main", "path": "scenes/main.json"}, ...]}   build index = position
//   scene        {"objects": [OBJECT, ...]}
//   template     {"root": OBJECT}
//   data asset   {"type": "LevelData", "fields": {"m_levelName": "...", ...}}
//   OBJECT       {"id": 1, "name": "Player", "layer": "Character", "tag": "Untagged", "active": true,
//                 "transform": {"localPosition": [0, 1, 0], "localRotation": [0, 90, 0], "localScale": [1, 1,
//                 1]} or "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0], ...},
//                 "components": [{"id": 2, "type": "BoxCollider", "enabled": true, "fields": {...}}],
//                 "children": [OBJECT, ...]}
//   instance     {"template": {"path": "templates/coin.json"}, "id": 3, "name": ..., "layer": ..., "tag":
//   ...,
//                 "active": ..., "transform" or "rect": {...}}  (a copy of a template, placed here)
// References in fields: {"ref": id} to an object or component of the same file, {"path": "..."} to a
// data asset or template file, null for none. Resources by name live in resources/NAME.json.
//
// Each data asset and template file is loaded once per engine and shared (a file loaded twice is
// the same asset). Scenes are built afresh at every load. A bad file is refused as a whole with one
// error naming the file, the JSON pointer of the bad place and what was expected; nothing of it is
// kept, and a scene that needs it fails to load.
//
// Template prototypes live in a scene of their own that is never loaded, so they never wake up and
// no search finds them; instantiation copies them through the type registry.

#include <string>
#include <string_view>

#include "platform/content/type_registry_fwd.h"
#include "platform/core/data_asset.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/core/scene_manager.h"

namespace canopy {

class Component;
class SceneObject;
class Transform;

// A scene-object tree loaded from a template file, instantiated by copy.
class SceneTemplate final : public Object {
public:
    SceneTemplate(std::string path, SceneObject& root);
    ~SceneTemplate() override;
    SceneTemplate(const SceneTemplate&) = delete;
    SceneTemplate& operator=(const SceneTemplate&) = delete;

    [[nodiscard]] const std::string& path() const { return path_; }
    // The prototype: never active, never in a loaded scene. Read it; change copies instead.
    [[nodiscard]] const SceneObject& root() const { return *root_; }

    // A deep copy under `parent` (the root of the active scene, or of the scene being built, when
    // null), keeping the template's local placement. Awake and OnEnable run after the whole copy.
    SceneObject& Instantiate(Transform* parent = nullptr) const;

private:
    std::string path_;
    Ref<SceneObject> root_;
};

class Content {
public:
    // The folder that holds the content files, for the current engine. Default: "content".
    static void SetRoot(std::string directory);
    [[nodiscard]] static const std::string& Root();

    // The data asset in this file, loaded on first use; nullptr (and an error) when it cannot be.
    [[nodiscard]] static DataAsset* LoadAsset(std::string_view path);
    template <class T>
    [[nodiscard]] static T* Load(std::string_view path) {
        DataAsset* asset = LoadAsset(path);
        T* typed = dynamic_cast<T*>(asset);
        if (asset && !typed) {
            ReportWrongType(path);
        }
        return typed;
    }
    [[nodiscard]] static SceneTemplate* LoadTemplate(std::string_view path);

    // Fills the scene being built (or, outside a build, the active scene) with the scene file's
    // objects. On failure nothing of the file stays and false is returned.
    static bool BuildScene(std::string_view path);
    // A build-list entry that builds its scene from a scene file.
    [[nodiscard]] static SceneBuildEntry SceneEntry(std::string name, std::string path);
    // Reads the build list file and hands it to the scene manager; false (and an error) when bad.
    static bool UseBuildList(std::string_view path = "build.json");

    // A deep copy of an object tree under `parent`, references inside the tree pointing at the copies
    // and references outside it unchanged. Components whose type is not registered are left out
    // with a warning.
    static SceneObject& Instantiate(const SceneObject& original, Transform* parent = nullptr);
    // A copy of a component on another object (references are copied as they are).
    static Component* CopyComponent(const Component& original, SceneObject& destination);

    // The file formats above, written from live objects (round trips, tools).
    [[nodiscard]] static Json WriteTemplate(const SceneObject& root);
    [[nodiscard]] static Json WriteAsset(const DataAsset& asset);

    // The path a loaded asset or template came from, or "" for one made in code.
    [[nodiscard]] static std::string PathOf(const Object& loaded);

private:
    static void ReportWrongType(std::string_view path);
};

}  // namespace canopy
