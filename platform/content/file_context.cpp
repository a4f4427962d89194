/*
 * Tracks the place in one content file while it is read and turns the references found there into
 * objects. The constructor borrows a set of buffers from the store and the destructor returns it,
 * so nested reads each hold their own. Local ids resolve through a sorted list that DeclareLocal
 * fills, hence an object must be declared before a reference to it is resolved. Paths to other
 * files go through the store, after a check for cycles.
 */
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

// `j` should be an object: the JSON library throws when key() is asked of a list's iterator.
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
FileContext::FileContext(ContentStore& store, std::string_view file)
    : store_(store), scratch_(store.TakeScratch()) {
    // Moving the string out and assigning over it reuses its room instead of allocating anew.
    file_ = std::move(scratch_->file);
    file_.assign(file);
    pointer_ = std::move(scratch_->pointer);
    starts_ = std::move(scratch_->starts);
}

// The strings must be back in the scratch before GiveBack, which takes the scratch itself away.
FileContext::~FileContext() {
    scratch_->file = std::move(file_);
    scratch_->pointer = std::move(pointer_);
    scratch_->starts = std::move(starts_);
    store_.GiveBack(std::move(scratch_));
}

// The binary search relies on the order DeclareLocal keeps; an id not declared so far gives
// nullptr.
Object* FileContext::ResolveLocal(std::int64_t id) {
    const auto& locals = scratch_->locals;
    const auto it = std::lower_bound(locals.begin(), locals.end(), id,
                                     [](const auto& local, std::int64_t key) { return local.first < key; });
    return it == locals.end() || it->first != id ? nullptr : it->second.Get();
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
    const auto key = id.get<std::int64_t>();
    auto& locals = scratch_->locals;
    // Files list their ids mostly in rising order: the insertion is mostly at the end.
    const auto it = std::lower_bound(locals.begin(), locals.end(), key,
                                     [](const auto& local, std::int64_t k) { return local.first < k; });
    // The search stops at the first id not below the key: with 3, 7 and 9 listed, 7 is refused as
    // a duplicate, while 8 stops at 9 and is inserted before it.
    if (it != locals.end() && it->first == key) {
        Fail("the id " + id.dump() + " is used twice in this file");
    }
    locals.emplace(it, key, Ref<Object>(&object));
}

SavedPointer FileContext::SavePointer() {
    // An offset and a length stay valid when the shared string grows: with 10 characters already
    // saved, "/a/bc" is noted as {10, 5}.
    const SavedPointer saved{scratch_->savedPointers.size(), pointer_.size()};
    scratch_->savedPointers += pointer_;
    return saved;
}

void FileContext::RestorePointer(SavedPointer saved) {
    pointer_.assign(scratch_->savedPointers, saved.at, saved.size);
    // Tokens are escaped, so every '/' begins one.
    starts_.clear();
    // For "/a/bc" the starts are 0 and 2.
    for (std::size_t i = 0; i < pointer_.size(); ++i) {
        if (pointer_[i] == '/') {
            starts_.push_back(i);
        }
    }
}

Object* FileContext::ResolvePath(std::string_view path, ReferenceKind kind) {
    const std::optional<std::string> normal = ContentFile::Normalize(path);
    if (!normal) {
        Fail("expected a relative path inside the content folder (no \"..\", no leading \"/\")");
    }
    // Dereferencing `normal` relies on Fail not returning. The check comes before Load, while the
    // chain still shows which files led back here.
    if (store_.IsLoading(*normal)) {
        Fail("a cycle of templates: " + store_.LoadingChain(*normal));
    }
    return store_.Load(*normal,
                       kind == ReferenceKind::Template ? ContentFileKind::Template : ContentFileKind::Asset);
}

}  // namespace canopy
