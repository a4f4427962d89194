#pragma once

#include <cstdint>

namespace QuorvelTools::Core::Save {

/// The encodings a save can take. Declared for callers that want to name one; the writers are
/// chosen by calling SaveToJson or SaveToBinary.
enum class SaveFormat : std::int32_t {
    Json = 0,
    Binary = 1,
};

}  // namespace QuorvelTools::Core::Save
