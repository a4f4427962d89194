#include "platform/content/file_context.h"

#include <algorithm>

#include "platform/content/content_file.h"
#include "platform/content/content_store.h"

namespace canopy {

namespace {

std::string KeyList(std::initializer_list<std::string_view> keys) {
    std::string out;
    for (std::string_view k : keys) {
        out += (out.empty() ? "" : ", ") + std::string(k);
    }
    return out;
}

}  // namespace

void CheckKeys(const Json& j, std::initializer_list<std::string_view> allowed, ReadContext& ctx,
               std::string_view what) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (std::find(allowed.begin(), allowed.end(), std::string_view(it.key())) == allowed.end()) {
            ReadScope at(ctx, std::string_view(it.key()));
            ctx.Fail("unknown key \"" + it.key() + "\" in " + std::string(what) + " (expected " +
                     KeyList(allowed) + ")");
        }
    }
}
Object* FileContext::ResolveLocal(std::int64_t id) {
    auto it = locals_.find(id);
    return it == locals_.end() ? nullptr : it->second.Get();
}

void FileContext::DeclareLocal(const Json& entry, Object& object) {
    if (!entry.contains("id")) {
        return;
    }
    ReadScope at(*this, "id");
    const Json& id = entry["id"];
    if (!id.is_number_integer()) {
        Fail("expected a local id (a whole number)");
    }
    if (!locals_.emplace(id.get<std::int64_t>(), Ref<Object>(&object)).second) {
        Fail("the id " + id.dump() + " is used twice in this file");
    }
}

Object* FileContext::ResolvePath(std::string_view path, ReferenceKind kind) {
    const std::optional<std::string> normal = ContentFile::Normalize(path);
    if (!normal) {
        Fail("expected a relative path inside the content folder (no \"..\", no leading \"/\")");
    }
    if (store_.IsLoading(*normal)) {
        Fail("a cycle of templates: " + store_.LoadingChain(*normal));
    }
    return store_.Load(*normal,
                       kind == ReferenceKind::Template ? ContentFileKind::Template : ContentFileKind::Asset);
}

}  // namespace canopy
