/*
 * Keeps what has been loaded from content files and hands it out again. Load parses an asset or
 * template and caches it by path, with a stack of paths in progress from which circular references
 * can be detected and described. Scene files are kept as parsed JSON instead, and reused while the
 * file on disk looks unchanged. Assets requested by resource name go through the same cache, but
 * their ownership moves to the caller while the cache keeps a Ref.
 */
#include "platform/content/content_store.h"

#include <sys/stat.h>

#include <time.h>

#include <algorithm>
#include <new>

#include "platform/content/content.h"
#include "platform/content/content_file.h"
#include "platform/content/content_reader.h"
#include "platform/core/data_asset.h"
#include "platform/core/engine.h"
#include "platform/core/file_system.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/startup.h"

namespace canopy {
namespace {

// Resources by name must be reachable before the first scene loads.
[[maybe_unused]] const bool g_storeAtStartup =
    Startup::Register("Content", -100000, [] { (void)ContentStore::Current(); });

}  // namespace

ContentStore::ContentStore() : prototypes_(std::make_unique<Scene>("Templates", -1)) {
    // Looks up the store at call time instead of capturing `this`, so the loader serves whichever
    // engine is current.
    Resources::AddLoader([](std::string_view name) -> std::unique_ptr<DataAsset> {
        return ContentStore::Current().LoadResource(name);
    });
}

// The returned reference lasts until the same file is parsed again or, for a file that is not
// kept, until the next such file is read.
const Json& ContentStore::SceneDocument(const std::string& path) {
    const std::string full = FileSystem::Join(root, path);
    struct stat st {};
    // Taken before the read: if the file changes in between, the older time and size are stored,
    // and the next call sees a difference and parses again.
    const bool regular = ::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    const long long modified = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    // A file changed in place within one tick of the kernel's clock keeps its time: the parse is
    // trusted only when it was read some ticks after that time.
    constexpr long long kTrustAfterNs = 100'000'000;
    if (regular) {
        // A file modified at 5.00 s and read at 5.04 s has a gap of 40 ms, under the 100 ms limit,
        // so the next call parses it again. Read at 9 s, it is reused while device, inode, size
        // and time match.
        if (const auto it = scenes_.find(full);
            it != scenes_.end() && it->second.device == st.st_dev && it->second.inode == st.st_ino &&
            it->second.size == static_cast<unsigned long long>(st.st_size) &&
            it->second.modifiedNs == modified && it->second.readNs - modified > kTrustAfterNs) {
            return *it->second.doc;
        }
    }
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // Read (and checked) afresh; only a file that read well is kept.
    auto doc = std::make_unique<Json>(ContentFile::Read(root, path));
    scenes_.erase(full);
    if (!regular) {
        // Read from something lstat did not see as a plain file: answered, not kept.
        oneOff_ = std::move(doc);
        return *oneOff_;
    }
    ParsedScene& kept = scenes_[full];
    kept.doc = std::move(doc);
    kept.device = st.st_dev;
    kept.inode = st.st_ino;
    kept.size = static_cast<unsigned long long>(st.st_size);
    kept.modifiedNs = modified;
    kept.readNs = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    return *kept.doc;
}

ContentStore::~ContentStore() {
    // Templates first (they hold Refs to their prototypes), then the prototypes' scene.
    cache_.clear();
}

std::unique_ptr<ReadScratch> ContentStore::TakeScratch() {
    if (scratch_.empty()) {
        return std::make_unique<ReadScratch>();
    }
    std::unique_ptr<ReadScratch> kept = std::move(scratch_.back());
    scratch_.pop_back();
    return kept;
}

// Cleared before pooling so that the next taker starts empty. If the push fails, the scratch is
// freed when this function returns.
void ContentStore::GiveBack(std::unique_ptr<ReadScratch> scratch) noexcept {
    scratch->Clear();
    try {
        scratch_.push_back(std::move(scratch));
    } catch (const std::bad_alloc&) {
        // Not kept: the next read makes its own.
    }
}

ContentStore& ContentStore::Current() {
    return Engine::Current().Module<ContentStore>();
}

Object* ContentStore::Load(const std::string& path, ContentFileKind kind) {
    if (auto it = cache_.find(path); it != cache_.end()) {
        if (it->second.kind != kind) {
            throw ContentError{
                path + "#: expected " +
                std::string(kind == ContentFileKind::Asset ? "a data asset" : "a template") +
                " file, but the file was loaded as " +
                std::string(it->second.kind == ContentFileKind::Asset ? "a data asset" : "a template")};
        }
        if (Object* o = it->second.object.Get()) {
            return o;
        }
        cache_.erase(it);  // its owner (the resource store) has let it go
    }
    // Pushed before parsing, because parsing may load other files whose references lead back to
    // this one. Pop removes the path on an exception too.
    loading_.push_back(path);
    struct Pop {
        std::vector<std::string>& stack;
        ~Pop() { stack.pop_back(); }
    } pop{loading_};
    ContentReader reader(*this);
    std::unique_ptr<Object> loaded = kind == ContentFileKind::Asset
                                         ? std::unique_ptr<Object>(reader.ParseAsset(path))
                                         : reader.ParseTemplate(path, *prototypes_);
    // Reached just when parsing succeeded, so a bad file leaves no entry and is tried again at the
    // next request.
    Entry& entry = cache_[path];
    entry.kind = kind;
    entry.object = Ref<Object>(loaded.get());
    entry.owned = std::move(loaded);
    return entry.object.Get();
}

bool ContentStore::IsLoading(const std::string& path) const {
    return std::find(loading_.begin(), loading_.end(), path) != loading_.end();
}

// With a.json and b.json loading and a.json asked for again, the result is "a.json -> b.json ->
// a.json".
std::string ContentStore::LoadingChain(const std::string& closing) const {
    std::string chain;
    for (const std::string& p : loading_) {
        chain += p + " -> ";
    }
    return chain + closing;
}

std::string ContentStore::PathOf(const Object& o) const {
    for (const auto& [path, entry] : cache_) {
        if (entry.object.Get() == &o) {
            return path;
        }
    }
    return {};
}

std::unique_ptr<DataAsset> ContentStore::LoadResource(std::string_view name) {
    if (name.empty() || name.find('/') != std::string_view::npos ||
        name.find('\\') != std::string_view::npos || name == "." || name == "..") {
        return nullptr;
    }
    const std::string path = "resources/" + std::string(name) + ".json";
    if (!cache_.contains(path) && !ContentFile::Exists(root, path)) {
        return nullptr;  // not ours; another loader may have it
    }
    try {
        Load(path, ContentFileKind::Asset);
    } catch (const ContentError& e) {
        Log::Error("Content: {}", e.message);
        return nullptr;
    } catch (const std::exception& e) {
        Log::Error("Content: {}#: {}", path, e.what());
        return nullptr;
    }
    // The asset leaves with the caller, while the entry's Ref still lets Load find it for as long
    // as it lives. A second request during that time meets an empty `owned` and gets nullptr, as
    // ownership cannot be given twice.
    Entry& entry = cache_[path];
    if (!entry.owned) {
        return nullptr;
    }
    return std::unique_ptr<DataAsset>(static_cast<DataAsset*>(entry.owned.release()));
}

}  // namespace canopy
