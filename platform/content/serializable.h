#pragma once
// The declarations a class needs to be named by content: CANOPY_SERIALIZABLE for a component or a
// data asset, CANOPY_RECORD for a plain value struct kept in a field. A header needs only these;
// the .cpp that describes the fields includes type_registry.h (and record.h for records).

namespace canopy {

template <class T>
class TypeBuilder;
template <class R>
class RecordBuilder;

}  // namespace canopy

// Inside a class body, in any section: declares the class's field description, which may then
// name private members.
#define CANOPY_SERIALIZABLE(T)                                \
    static void DescribeType(::canopy::TypeBuilder<T>& type); \
    static const bool canopyTypeRegistered_

// Inside the record's body: declares its field description.
#define CANOPY_RECORD(R) static void DescribeRecord(::canopy::RecordBuilder<R>& record)
