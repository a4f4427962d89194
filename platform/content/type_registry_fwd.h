#pragma once
// The type registry's names, declared only: for a header that gives a field type its traits or
// passes a reading context along, without the registry's templates and the JSON library behind
// them. The .cpp that reads or writes the values includes type_registry.h.

#include <nlohmann/json_fwd.hpp>

namespace canopy {

// Ordered, so that fields are read in the order the file gives them and written back the same way.
using Json = nlohmann::ordered_json;

enum class FieldKind {
    Integer,
    Number,
    Boolean,
    String,
    Enum,
    Vector,
    Color,
    Rect,
    Curve,
    List,
    Map,
    Reference,
    Record,  // a nested plain record (record.h)
};

class ReadContext;
class WriteContext;
class RemapTable;
struct TypeInfo;
struct FieldInfo;

template <class V, class = void>
struct FieldTraits;  // no traits: the type cannot be a field

}  // namespace canopy
