#pragma once
// Turns the JSON of content files into objects (part of the content module): data assets,
// template prototypes and scene objects, each file checked as it is read. A bad file throws
// ContentError (after destroying whatever of it was made); BuildScene reports and returns false.

#include <memory>
#include <string>
#include <vector>

#include "platform/content/file_context.h"
#include "platform/content/type_registry.h"
#include "platform/core/ref.h"

namespace canopy {

class Component;
class ContentStore;
class DataAsset;
class Scene;
class SceneObject;
class SceneTemplate;
class Transform;

class ContentReader {
public:
    explicit ContentReader(ContentStore& store) : store_(store) {}

    [[nodiscard]] std::unique_ptr<DataAsset> ParseAsset(const std::string& path);
    // The prototype is built into `prototypes`, a scene that never loads.
    [[nodiscard]] std::unique_ptr<SceneTemplate> ParseTemplate(const std::string& path, Scene& prototypes);
    // Fills the scene being built (or the active scene) with the file's objects; false (and an
    // error) when the file is bad, with nothing of it kept.
    bool BuildScene(const std::string& path);

private:
    // The registered, creatable type named by the entry's "type".
    static const TypeInfo& ReadType(const Json& entry, ReadContext& ctx);
    static void ReadFields(const Json& fields, const TypeInfo& type, Object& target, ReadContext& ctx);
    static void ReadPending(std::vector<PendingFields>& pending, FileContext& ctx);
    static void ReadObjectSettings(const Json& entry, SceneObject& o, ReadContext& ctx);
    SceneObject& BuildObject(const Json& entry, Transform* parent, FileContext& ctx,
                             std::vector<PendingFields>& pending, std::vector<Ref<SceneObject>>& made,
                             int depth = 1);
    static void BuildComponent(const Json& entry, SceneObject& o, FileContext& ctx,
                               std::vector<PendingFields>& pending);
    SceneObject& BuildInstance(const Json& entry, Transform* parent, FileContext& ctx,
                               std::vector<Ref<SceneObject>>& made);
    static void DestroyMade(std::vector<Ref<SceneObject>>& made);

    ContentStore& store_;
};

}  // namespace canopy
