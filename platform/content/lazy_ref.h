#pragma once
// LazyRef<T>: a reference to a data asset or template file that is read when it is first asked
// for, not with the file that names it. A list of many large files (a game's levels) then costs
// nothing until one of them is needed, and a broken one is reported when it is needed, while the
// others stay usable.
//
// Written in content as a plain file reference, {"path": "dir/file.json"}, or null. The path is
// checked when the naming file is read (inside the content folder); the file itself, its type
// included, is checked on the first Get(), which logs the content's message and returns nullptr
// when it cannot be had. A failed read is tried again at the next Get().
//
// An eager Ref<T> was rejected for such lists because reading a file resolves every reference it
// holds, and so every file those name, before the first of them is used.

#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/core/data_asset.h"
#include "platform/core/ref.h"

namespace canopy {

class SceneTemplate;

namespace detail {

// The asset (or template) of the content file `path`, loaded once per engine and shared; nullptr,
// with the content's message logged, when it cannot be read or is not of the wanted type.
[[nodiscard]] Object* LoadLazyAsset(const std::string& path);
[[nodiscard]] Object* LoadLazyTemplate(const std::string& path);
// Logs that the file `path` holds another kind of asset than its reference wants.
void ReportLazyWrongType(const std::string& path);

}  // namespace detail

template <class T>
class LazyRef {
public:
    LazyRef() = default;
    LazyRef(std::nullptr_t) noexcept {}
    // An object made in code: there is no file behind it.
    LazyRef(T* target) noexcept : target_(target) {}
    LazyRef(T& target) noexcept : target_(&target) {}
    LazyRef(const Ref<T>& target) noexcept : target_(target) {}
    // A file under the content folder (already normalised), read on the first Get().
    [[nodiscard]] static LazyRef ToFile(std::string path) {
        LazyRef r;
        r.path_ = std::move(path);
        return r;
    }

    // The target, reading its file the first time; nullptr for an empty reference, or (the reason
    // logged) when the file cannot be read or holds something else than a T.
    [[nodiscard]] T* Get() const {
        // Here rather than on the class, so that a header may hold a LazyRef of a class it only declares.
        static_assert(std::disjunction_v<std::is_same<T, SceneTemplate>, std::is_base_of<DataAsset, T>>,
                      "a lazy reference names a data asset or a template file");
        if (T* loaded = target_.Get()) {
            return loaded;
        }
        if (path_.empty()) {
            return nullptr;
        }
        Object* read = nullptr;
        if constexpr (std::is_same_v<T, SceneTemplate>) {
            read = detail::LoadLazyTemplate(path_);
        } else {
            read = detail::LoadLazyAsset(path_);
        }
        target_ = Ref<T>(dynamic_cast<T*>(read));
        if (read && !target_) {
            detail::ReportLazyWrongType(path_);
        }
        return target_.Get();
    }

    // The file it names ("" for an object made in code or an empty reference).
    [[nodiscard]] const std::string& path() const noexcept { return path_; }
    // Names a file or an object, whether or not it has been read.
    [[nodiscard]] bool IsSet() const noexcept { return !path_.empty() || target_.GetUnchecked() != nullptr; }
    // Its target has been read (or given) and is alive; reads nothing.
    [[nodiscard]] bool IsLoaded() const noexcept { return target_.IsAlive(); }

    void Reset() noexcept { *this = LazyRef(); }

private:
    std::string path_;
    mutable Ref<T> target_;  // the read target, kept so that a Get() reads its file once
};

}  // namespace canopy
