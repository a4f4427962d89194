#pragma once
// The reading state of one content file (part of the content module): where in the file the
// reader is, the file's local ids, and references to other files through the content store.

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/type_registry.h"
#include "platform/core/ref.h"

namespace canopy {

class ContentStore;

class FileContext final : public ReadContext {
public:
    FileContext(ContentStore& store, std::string file) : store_(store) { file_ = std::move(file); }

    Object* ResolveLocal(std::int64_t id) override;
    // Loads (or finds) the asset or template file, refusing paths outside the content folder and
    // cycles of templates.
    Object* ResolvePath(std::string_view path, ReferenceKind kind) override;

    // Records the entry's "id", if it has one, as naming `object`.
    void DeclareLocal(const Json& entry, Object& object);

    [[nodiscard]] std::vector<std::string> SavePointer() const { return pointer_; }
    void RestorePointer(std::vector<std::string> pointer) { pointer_ = std::move(pointer); }
    [[nodiscard]] const std::string& file() const { return file_; }

private:
    ContentStore& store_;
    std::map<std::int64_t, Ref<Object>> locals_;
};

// Fails on the first key of `j` that is not `allowed`, naming `what` and the keys it may have.
void CheckKeys(const Json& j, std::initializer_list<std::string_view> allowed, ReadContext& ctx,
               std::string_view what);

}  // namespace canopy
