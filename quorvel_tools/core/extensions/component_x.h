#pragma once

#include <exception>
#include <typeinfo>

#include "platform/content/type_registry.h"
#include "platform/core/component.h"
#include "platform/core/log.h"

namespace QuorvelTools::Core::Extensions {

/// Copying one component's values into another of the very same class.
///
/// There is no run-time reflection to walk: the copy goes through the content type registry, whose
/// entry for a class lists the fields and properties it declares itself and copies each one. So a
/// class is copyable once it is registered (CANOPY_REGISTER_TYPE), and what is copied is exactly
/// what it registered as its own: inherited fields stay as they are, as do members it left out of
/// its table.
class ComponentX {
public:
    ComponentX() = delete;

    /// The error logged for each value whose copy throws.
    static constexpr const char* kCopyErrorMessage = "GetCopyOf error";

    /// Copies into comp, from other, the values that other's class declares itself (its
    /// registered properties, then its registered fields, each in registration order, then the
    /// class's own extra copy step), and returns comp. Properties go first so that a field a
    /// setter also touches ends with the copied value. Returns nullptr and copies nothing when the two are
    /// not of the very same class, and logs an error and returns nullptr for a class that is not registered.
    /// A value whose copy throws logs "GetCopyOf error"; the copy goes on with the next one.
    template <class T>
    static T* CopyFieldsOf(canopy::Component& comp, const T& other) {
        if (typeid(comp) != typeid(other)) {
            return nullptr;
        }
        const canopy::TypeInfo* info = canopy::TypeRegistry::FindFor(other);
        if (!info) {
            canopy::Log::Error("CopyFieldsOf: {} is not a registered type, nothing was copied",
                               typeid(other).name());
            return nullptr;
        }
        for (const bool properties : {true, false}) {
            for (const canopy::FieldInfo& field : info->fields) {
                if (field.isProperty == properties) {
                    Guarded([&] { field.copy(comp, other); });
                }
            }
        }
        if (info->copyExtra) {
            Guarded([&] { info->copyExtra(comp, other); });
        }
        return dynamic_cast<T*>(&comp);
    }

private:
    template <class F>
    static void Guarded(F&& copy) {
        try {
            copy();
        } catch (const std::exception&) {
            canopy::Log::Error(kCopyErrorMessage);
        }
    }
};

}  // namespace QuorvelTools::Core::Extensions
