#pragma once
// The content module of one engine: the content folder, the cache of loaded asset and template
// files (each loaded once and shared), the chain of files being loaded (to refuse cycles), the
// scene that holds template prototypes, and the copier.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/object_copier.h"
#include "platform/content/read_scratch.h"
#include "platform/content/type_registry_fwd.h"
#include "platform/core/engine_module.h"
#include "platform/core/ref.h"

namespace canopy {

class DataAsset;
class Object;
class Scene;

enum class ContentFileKind { Asset, Template };

class ContentStore final : public EngineModule {
public:
    ContentStore();
    ~ContentStore() override;

    // The current engine's store.
    [[nodiscard]] static ContentStore& Current();

    std::string root = "content";

    // The file's asset or template, loaded on first use; throws ContentError.
    Object* Load(const std::string& path, ContentFileKind kind);
    [[nodiscard]] bool IsLoading(const std::string& path) const;
    // The files being loaded, then `closing`: "a.json -> b.json -> a.json".
    [[nodiscard]] std::string LoadingChain(const std::string& closing) const;
    [[nodiscard]] std::string PathOf(const Object& o) const;
    // Loader for Resources::Load: resources/NAME.json, handed over to the resource store.
    std::unique_ptr<DataAsset> LoadResource(std::string_view name);

    [[nodiscard]] ObjectCopier& copier() { return copier_; }

    // Buffers for reading one file, kept from an earlier read (a file read while another is, a
    // template the scene names, takes a second set).
    [[nodiscard]] std::unique_ptr<ReadScratch> TakeScratch();
    void GiveBack(std::unique_ptr<ReadScratch> scratch) noexcept;

    // The parsed JSON of a scene file, kept while the file stays the same one (the same regular
    // file, size and modification time, the time well before it was read, as file times are only
    // as fine as the kernel's tick): loading a scene again walks it without reading and parsing it
    // again. Throws ContentError as ContentFile::Read does.
    const Json& SceneDocument(const std::string& path);

private:
    struct Entry {
        ContentFileKind kind = ContentFileKind::Asset;
        Ref<Object> object;
        std::unique_ptr<Object> owned;  // empty once handed to the resource store
    };

    struct ParsedScene {
        std::unique_ptr<Json> doc;
        unsigned long long device = 0, inode = 0, size = 0;
        long long modifiedNs = 0;
        long long readNs = 0;  // when it was read
    };

    std::unique_ptr<Scene> prototypes_;
    std::map<std::string, ParsedScene, std::less<>> scenes_;  // by full path
    std::unique_ptr<Json> oneOff_;                            // the last scene read but not kept
    std::map<std::string, Entry, std::less<>> cache_;
    std::vector<std::string> loading_;
    ObjectCopier copier_;
    std::vector<std::unique_ptr<ReadScratch>> scratch_;
};

}  // namespace canopy
