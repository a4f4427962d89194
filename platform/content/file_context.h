#pragma once
// The reading state of one content file (part of the content module): where in the file the
// reader is, the file's local ids, and references to other files through the content store.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/read_scratch.h"
#include "platform/content/type_registry.h"
#include "platform/core/ref.h"

namespace canopy {

class ContentStore;

class FileContext final : public ReadContext {
public:
    // Works in buffers the store keeps from its last read.
    FileContext(ContentStore& store, std::string_view file);
    ~FileContext() override;
    FileContext(const FileContext&) = delete;
    FileContext& operator=(const FileContext&) = delete;

    Object* ResolveLocal(std::int64_t id) override;
    // Loads (or finds) the asset or template file, refusing paths outside the content folder and
    // cycles of templates.
    Object* ResolvePath(std::string_view path, ReferenceKind kind) override;

    // Records the entry's "id", if it has one, as naming `object`.
    void DeclareLocal(const Json& entry, Object& object);

    // The current place kept aside, and made current again.
    [[nodiscard]] SavedPointer SavePointer();
    void RestorePointer(SavedPointer saved);
    [[nodiscard]] const std::string& file() const { return file_; }

    // The reader's lists for this file, emptied when the context ends (their room kept).
    [[nodiscard]] std::vector<PendingFields>& pending() { return scratch_->pending; }
    [[nodiscard]] std::vector<Ref<SceneObject>>& made() { return scratch_->made; }

private:
    ContentStore& store_;
    std::unique_ptr<ReadScratch> scratch_;
};

// Fails on the first key of `j` that is not `allowed`, naming `what` and the keys it may have.
void CheckKeys(const Json& j, std::initializer_list<std::string_view> allowed, ReadContext& ctx,
               std::string_view what);

}  // namespace canopy
