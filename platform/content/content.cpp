/*
 * Forwards the public content calls to the current store and the readers, writers and copier
 * around it. Calls that take a file path from the caller normalize it first and report a bad one
 * in the log. Loading an asset, a template or a build list also turns exceptions into a log line
 * and a null or false result, so callers test the result rather than catch.
 */
#include "platform/content/content.h"

#include <optional>
#include <vector>

#include "platform/content/build_list_reader.h"
#include "platform/content/content_file.h"
#include "platform/content/content_reader.h"
#include "platform/content/content_store.h"
#include "platform/content/object_copier.h"
#include "platform/content/tree_writer.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"

namespace canopy {

// The base is initialized before the members, so the stem is taken from path before path_ moves it
// away.
SceneTemplate::SceneTemplate(std::string path, SceneObject& root)
    : Object(ContentFile::Stem(path)), path_(std::move(path)), root_(&root) {}

SceneTemplate::~SceneTemplate() {
    // The prototype goes with its template, unless the engine has already taken everything down.
    if (SceneObject* root = root_.Get(); root && Engine::TryCurrent()) {
        Object::DestroyImmediate(root);
    }
}

SceneObject& SceneTemplate::Instantiate(Transform* parent) const {
    // Needs the prototype to be alive still; it is copied and stays as it was.
    return ContentStore::Current().copier().Copy(*root_, parent);
}

void Content::SetRoot(std::string directory) {
    ContentStore::Current().root = std::move(directory);
}

const std::string& Content::Root() {
    return ContentStore::Current().root;
}

DataAsset* Content::LoadAsset(std::string_view path) {
    const std::optional<std::string> normal = ContentFile::Normalize(path);
    if (!normal) {
        Log::Error("Content: {}#: expected a relative path inside the content folder", path);
        return nullptr;
    }
    try {
        // The cast is not checked at run time: it rests on the store returning a DataAsset for the
        // Asset kind.
        return static_cast<DataAsset*>(ContentStore::Current().Load(*normal, ContentFileKind::Asset));
    } catch (const ContentError& e) {
        // The message of a ContentError is logged as it stands, while other exceptions get the
        // file path put in front.
        Log::Error("Content: {}", e.message);
    } catch (const std::exception& e) {
        Log::Error("Content: {}#: {}", *normal, e.what());
    }
    return nullptr;
}

void Content::ReportWrongType(std::string_view path) {
    Log::Error("Content: {}#/type: the data asset is not of the type the caller asked for", path);
}

SceneTemplate* Content::LoadTemplate(std::string_view path) {
    const std::optional<std::string> normal = ContentFile::Normalize(path);
    if (!normal) {
        Log::Error("Content: {}#: expected a relative path inside the content folder", path);
        return nullptr;
    }
    try {
        // As with assets, the requested kind is what justifies the cast.
        return static_cast<SceneTemplate*>(ContentStore::Current().Load(*normal, ContentFileKind::Template));
    } catch (const ContentError& e) {
        Log::Error("Content: {}", e.message);
    } catch (const std::exception& e) {
        Log::Error("Content: {}#: {}", *normal, e.what());
    }
    return nullptr;
}

bool Content::BuildScene(std::string_view path) {
    const std::optional<std::string> normal = ContentFile::Normalize(path);
    if (!normal) {
        Log::Error("Content: {}#: expected a relative path inside the content folder", path);
        return false;
    }
    // A scene is built by a reader made for this one call, not through the store's Load.
    return ContentReader(ContentStore::Current()).BuildScene(*normal);
}

SceneBuildEntry Content::SceneEntry(std::string name, std::string path) {
    SceneBuildEntry entry;
    entry.name = std::move(name);
    // Copied, because the next line moves path into the closure.
    entry.path = path;
    // The closure owns its path and so can outlive the caller's string. The store is looked up
    // when the scene is built, not when the entry is made.
    entry.build = [path = std::move(path)](Scene&) { return Content::BuildScene(path); };
    return entry;
}

bool Content::UseBuildList(std::string_view path) {
    const std::optional<std::string> normal = ContentFile::Normalize(path);
    if (!normal) {
        Log::Error("Content: {}#: expected a relative path inside the content folder", path);
        return false;
    }
    try {
        // The whole file is read before the list is set, so a bad file leaves the list in use
        // untouched.
        std::vector<SceneBuildEntry> entries = ReadBuildList(ContentStore::Current(), *normal);
        SceneManager::SetBuildList(std::move(entries));
        return true;
    } catch (const ContentError& e) {
        Log::Error("Content: {}", e.message);
    } catch (const std::exception& e) {
        Log::Error("Content: {}#: {}", *normal, e.what());
    }
    return false;
}

SceneObject& Content::Instantiate(const SceneObject& original, Transform* parent) {
    return ContentStore::Current().copier().Copy(original, parent);
}

Component* Content::CopyComponent(const Component& original, SceneObject& destination) {
    return ObjectCopier::CopyComponent(original, destination);
}

Json Content::WriteTemplate(const SceneObject& root) {
    // A file nested deeper than reading allows could never be loaded again: refuse to write it.
    if (TreeWriter::DepthOf(root) > ContentFile::kMaxObjectDepth) {
        Log::Error("Content: cannot write '{}': its objects nest deeper than {} levels", root.name(),
                   ContentFile::kMaxObjectDepth);
        // Becomes a null Json value, by which callers can tell a refusal from a written template.
        // A tree exactly at the limit is still written.
        return nullptr;
    }
    TreeWriter writer(ContentStore::Current());
    // Runs over the tree before any of it is written; WriteAsset does without this pass.
    writer.Assign(root);
    return {{"root", writer.WriteObject(root)}};
}

Json Content::WriteAsset(const DataAsset& asset) {
    // The type is looked up from the object itself, and it supplies both the name and the fields
    // to write, so an unregistered type cannot be written.
    const TypeInfo* type = TypeRegistry::FindFor(asset);
    if (!type) {
        Log::Error("Content: cannot write '{}': its type is not registered", asset.name());
        return nullptr;
    }
    TreeWriter writer(ContentStore::Current());
    return {{"type", type->name}, {"fields", writer.WriteFields(asset, *type)}};
}

std::string Content::PathOf(const Object& loaded) {
    return ContentStore::Current().PathOf(loaded);
}

}  // namespace canopy
