#pragma once
// The body of both save targets: the parsed file read into each record kind, with the properties
// of record_checks.h.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

#include "fuzz/support/fuzz_records.h"
#include "fuzz/support/record_checks.h"
#include "fuzz/support/save_input.h"
#include "tests/quorvel_tools/core/save/profile_record.h"

namespace canopy::fuzz {

inline void CheckSaveTree(const nlohmann::json& tree) {
    KindsRecord kinds;
    if (ReadChecked(tree, kinds)) {
        CheckRoundTrip(kinds);
    }
    QuorvelTools::Core::Save::testing::ProfileRecord example;
    example.CreateDefault();
    example.ChangeData();
    if (ReadChecked(tree, example)) {
        CheckRoundTrip(example);
    }
}

// One input of a save target: read by `read`, then checked when the reader takes it.
inline void CheckSaveInput(SaveReader read, const std::uint8_t* data, std::size_t size) {
    if (const std::optional<nlohmann::json> tree = ReadSaveInput(read, data, size)) {
        CheckSaveTree(*tree);
    }
}

}  // namespace canopy::fuzz
