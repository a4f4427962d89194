#pragma once
// What reading one content file works in (part of the content module), kept by the content store
// between reads: scene 0 is read again at every restart, and with its buffers kept from the last
// read it allocates only for the objects it makes. Each buffer holds what the largest file read so
// far needed, and goes with the store.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/content/type_registry_fwd.h"
#include "platform/core/ref.h"

namespace canopy {

class Component;
class Object;
class SceneObject;

// A JSON pointer kept aside in ReadScratch::savedPointers.
struct SavedPointer {
    std::size_t at = 0;
    std::size_t size = 0;
};

// A component whose fields are read once every object and component of the file exists, so that a
// reference may point forward.
struct PendingFields {
    Ref<Component> component;
    const TypeInfo* type = nullptr;
    const Json* fields = nullptr;
    SavedPointer pointer;
};

struct ReadScratch {
    std::string file;
    std::string pointer;
    std::vector<std::size_t> starts;
    std::vector<std::pair<std::int64_t, Ref<Object>>> locals;  // sorted by id
    std::string savedPointers;
    std::vector<PendingFields> pending;
    std::vector<Ref<SceneObject>> made;  // the file's roots, destroyed if it turns out bad

    // Empties every buffer, keeping its room.
    void Clear() noexcept {
        file.clear();
        pointer.clear();
        starts.clear();
        locals.clear();
        savedPointers.clear();
        pending.clear();
        made.clear();
    }
};

}  // namespace canopy
