#pragma once
// Reads and writes a plain record of a transition asset as one JSON object of named fields, with
// the same checks as the registry's own fields (unknown names and wrong kinds refuse the file).

#include <string>
#include <string_view>
#include <tuple>

#include "platform/content/type_registry.h"

namespace QuorvelTools::Menus::Transitions::Detail {

template <class R, class V>
struct RecordField {
    const char* name;
    V R::*member;
};

template <class R, class... V>
canopy::Json WriteRecord(const R& record, canopy::WriteContext& ctx,
                         const std::tuple<RecordField<R, V>...>& fields) {
    canopy::Json out = canopy::Json::object();
    std::apply(
        [&](const auto&... f) {
            ((out[f.name] = canopy::FieldTraits<std::remove_cvref_t<decltype(record.*(f.member))>>::Write(
                  record.*(f.member), ctx)),
             ...);
        },
        fields);
    return out;
}

template <class R, class... V>
void ReadRecord(const canopy::Json& j, R& out, canopy::ReadContext& ctx,
                const std::tuple<RecordField<R, V>...>& fields, std::string_view what) {
    if (!j.is_object()) {
        ctx.Fail("expected " + std::string(what) + " {\"name\": value, ...}");
    }
    R read = out;
    for (auto it = j.begin(); it != j.end(); ++it) {
        canopy::ReadScope at(ctx, std::string_view(it.key()));
        bool known = false;
        std::apply(
            [&](const auto&... f) {
                (((!known && it.key() == f.name)
                      ? (known = true,
                         canopy::FieldTraits<std::remove_cvref_t<decltype(read.*(f.member))>>::Read(
                             it.value(), read.*(f.member), ctx),
                         0)
                      : 0),
                 ...);
            },
            fields);
        if (!known) {
            ctx.Fail("unknown field \"" + it.key() + "\" of " + std::string(what));
        }
    }
    out = std::move(read);
}

}  // namespace QuorvelTools::Menus::Transitions::Detail
