/*
 * Turns a build list file into scene entries, checking the shape of the document as it goes down
 * and stopping at the first error. The steps after each Fail rely on it not returning, as they use
 * the value that was just checked.
 */
#include "platform/content/build_list_reader.h"

#include "platform/content/content.h"
#include "platform/content/content_file.h"
#include "platform/content/content_store.h"
#include "platform/content/file_context.h"

namespace canopy {

std::vector<SceneBuildEntry> ReadBuildList(ContentStore& store, const std::string& path) {
    const Json doc = ContentFile::Read(store.root, path);
    FileContext ctx(store, path);
    if (!doc.is_object() || !doc.contains("scenes")) {
        ctx.Fail("expected a build list {\"scenes\": [...]}");
    }
    CheckKeys(doc, {"scenes"}, ctx, "a build list");
    ReadScope at(ctx, "scenes");
    const Json& scenes = doc["scenes"];
    if (!scenes.is_array()) {
        ctx.Fail("expected a list of scenes");
    }
    std::vector<SceneBuildEntry> entries;
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        ReadScope item(ctx, i);
        const Json& s = scenes[i];
        if (!s.is_object()) {
            ctx.Fail("expected a scene {\"name\": ..., \"path\": ...}");
        }
        CheckKeys(s, {"name", "path"}, ctx, "a build list entry");
        std::string name;
        std::string scenePath;
        {
            ReadScope field(ctx, "name");
            // A missing name is passed on as a null value, so the string reader deals with absent
            // and null alike, inside the scope of the field.
            FieldTraits<std::string>::Read(s.contains("name") ? s["name"] : Json(), name, ctx);
        }
        {
            ReadScope field(ctx, "path");
            FieldTraits<std::string>::Read(s.contains("path") ? s["path"] : Json(), scenePath, ctx);
            const std::optional<std::string> sceneNormal = ContentFile::Normalize(scenePath);
            if (!sceneNormal) {
                ctx.Fail("expected a relative path inside the content folder");
            }
            // The entry holds the normalized path, not the spelling in the file.
            scenePath = *sceneNormal;
        }
        // The entry only records how to build the scene; the scene's own file is not read here.
        entries.push_back(Content::SceneEntry(std::move(name), std::move(scenePath)));
    }
    return entries;
}

}  // namespace canopy
