#pragma once
// Nested records: plain value structs kept inside a field of a component or data asset (a loop of a
// level sequence, a camera transition, a shake's settings, a save file's configuration). A record
// has no identity, no factory and no registry name; in a file it is a JSON object of its own fields,
// and it is copied as a C++ value, so a copied component or data asset gets its own records.
//
//   // loop.h
//   struct Loop {
//       std::int32_t m_levelMin = 0;
//       std::vector<Step> m_steps;            // records nest: Step is a record too
//       Ref<LevelData> m_fallback;            // references are remapped on copies like any field
//       CANOPY_RECORD(Loop);
//   };
//
//   // loop.cpp (include this header wherever a field of the record's type is described)
//   CANOPY_DESCRIBE_RECORD(Loop) {
//       record.Field("m_levelMin", &Loop::m_levelMin).Field("m_steps", &Loop::m_steps);
//   }
//
//   // the owner describes the field as usual: type.Field("m_loops", &Sequence::m_loops);
//   // file: "m_loops": [{"m_levelMin": 0, "m_steps": [{"m_levels": [...]}]}]
//
// Keys a file leaves out keep the record's default values; an unknown key is an error naming the
// place and the keys the record knows. Checks across fields belong to the owner's
// TypeBuilder::Validate, which sees the whole record. A record may be nested in a class (give the
// qualified name to CANOPY_DESCRIBE_RECORD) and works inside std::vector and std::map fields.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/content/type_registry.h"

namespace canopy {

template <class R>
struct RecordField {
    std::string name;
    FieldKind kind = FieldKind::Number;
    std::function<Json(const R&, WriteContext&)> write;
    std::function<void(R&, const Json&, ReadContext&)> read;
    std::function<void(R&, const RemapTable&)> remap;  // empty when the field holds no reference
};

template <class R>
class RecordBuilder {
public:
    explicit RecordBuilder(std::vector<RecordField<R>>& fields) : fields_(fields) {}

    template <class V>
    RecordBuilder& Field(std::string name, V R::*member) {
        static_assert(Serializable<V>, "this member's type is not a field kind (see FieldTraits)");
        RecordField<R> f;
        f.name = std::move(name);
        f.kind = FieldTraits<V>::kKind;
        f.write = [member](const R& r, WriteContext& ctx) { return FieldTraits<V>::Write(r.*member, ctx); };
        f.read = [member](R& r, const Json& j, ReadContext& ctx) {
            V v = r.*member;
            FieldTraits<V>::Read(j, v, ctx);
            r.*member = std::move(v);
        };
        if constexpr (FieldTraits<V>::kHasReferences) {
            f.remap = [member](R& r, const RemapTable& table) { FieldTraits<V>::Remap(r.*member, table); };
        }
        fields_.push_back(std::move(f));
        return *this;
    }

private:
    std::vector<RecordField<R>>& fields_;
};

template <class R>
concept Record = std::is_class_v<R> && requires(RecordBuilder<R>& builder) {
    R::DescribeRecord(builder);
};

// The record's field table, described once on first use.
template <Record R>
[[nodiscard]] const std::vector<RecordField<R>>& RecordFields() {
    static const std::vector<RecordField<R>> fields = [] {
        std::vector<RecordField<R>> described;
        RecordBuilder<R> builder(described);
        R::DescribeRecord(builder);
        return described;
    }();
    return fields;
}

template <class R>
struct FieldTraits<R, std::enable_if_t<Record<R>>> {
    static constexpr FieldKind kKind = FieldKind::Record;
    // Whether a field holds a reference is only known once the table is described, so records are
    // always walked when copies are remapped; fields without references do nothing there.
    static constexpr bool kHasReferences = true;

    static Json Write(const R& r, WriteContext& ctx) {
        Json out = Json::object();
        for (const RecordField<R>& f : RecordFields<R>()) {
            out[f.name] = f.write(r, ctx);
        }
        return out;
    }

    static void Read(const Json& j, R& out, ReadContext& ctx) {
        const auto& fields = RecordFields<R>();
        if (!j.is_object()) {
            ctx.Fail("expected a record {" + Names(fields) + "}");
        }
        R r = out;
        for (auto it = j.begin(); it != j.end(); ++it) {
            ReadScope at(ctx, std::string_view(it.key()));
            const RecordField<R>* field = nullptr;
            for (const RecordField<R>& f : fields) {
                if (f.name == it.key()) {
                    field = &f;
                    break;
                }
            }
            if (!field) {
                ctx.Fail("unknown field \"" + it.key() + "\" (expected one of " + Names(fields) + ")");
            }
            field->read(r, it.value(), ctx);
        }
        out = std::move(r);
    }

    static void Remap(R& r, const RemapTable& table) {
        for (const RecordField<R>& f : RecordFields<R>()) {
            if (f.remap) {
                f.remap(r, table);
            }
        }
    }

private:
    static std::string Names(const std::vector<RecordField<R>>& fields) {
        std::string names;
        for (const RecordField<R>& f : fields) {
            names += (names.empty() ? "" : ", ") + f.name;
        }
        return names;
    }
};

}  // namespace canopy

// In a .cpp, followed by the body that describes the fields through `record`.
#define CANOPY_DESCRIBE_RECORD(R) void R::DescribeRecord([[maybe_unused]] ::canopy::RecordBuilder<R>& record)
