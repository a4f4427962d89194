/*
 * Forwards the loads of the LazyRef template to Content and reports wrong types, which keeps the
 * content and log headers out of lazy_ref.h.
 */
#include "platform/content/lazy_ref.h"

#include "platform/content/content.h"
#include "platform/core/log.h"

namespace canopy::detail {

Object* LoadLazyAsset(const std::string& path) {
    return Content::LoadAsset(path);
}

Object* LoadLazyTemplate(const std::string& path) {
    return Content::LoadTemplate(path);
}

void ReportLazyWrongType(const std::string& path) {
    Log::Error(
        "Content: {}#/type: the file is read, but it is not the kind of asset the reference to it wants",
        path);
}

}  // namespace canopy::detail
