#pragma once

#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace QuorvelTools::Core::Extensions {

/// Destruction that callers can write back into the reference they held:
/// @code
///   _levelInstance = ObjectX::SafeDestroy(_levelInstance);
/// @endcode
class ObjectX {
public:
    ObjectX() = delete;

    /// Asks the engine to destroy obj at the end of the frame (until then it stays alive) and
    /// returns none. forceImmediate is accepted for callers that pass it and changes nothing: an
    /// immediate destruction in the middle of a frame would pull the object from under whoever
    /// walks it. Data assets are owned by value, so for them this only returns none.
    ///@{
    template <class T>
    static T* SafeDestroy(T* obj, bool forceImmediate = false) {
        (void)forceImmediate;
        if (obj) {
            canopy::Object::Destroy(obj);
        }
        return nullptr;
    }
    template <class T>
    static canopy::Ref<T> SafeDestroy(const canopy::Ref<T>& obj, bool forceImmediate = false) {
        SafeDestroy(obj.Get(), forceImmediate);
        return {};
    }
    ///@}
};

}  // namespace QuorvelTools::Core::Extensions
