#pragma once
// The input as a save reader reads it, or nothing when the reader refuses it: a refusal is what a
// reader owes a bad file, so the target moves on to the next input.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "fuzz/support/fuzz_support.h"
#include "quorvel_tools/core/save/save_fields.h"

namespace canopy::fuzz {

// SerializationManager::ParseJsonBytes or ParseBinaryBytes.
using SaveReader = nlohmann::json (*)(std::string_view bytes);

[[nodiscard]] inline std::optional<nlohmann::json> ReadSaveInput(SaveReader read, const std::uint8_t* data,
                                                                 std::size_t size) {
    try {
        return read(AsText(data, size));
    } catch (const QuorvelTools::Core::Save::FieldError&) {
        return std::nullopt;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

}  // namespace canopy::fuzz
