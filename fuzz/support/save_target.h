#pragma once
// The body of both save targets: the parsed file read into each record kind, with the properties
// of record_checks.h.

#include <nlohmann/json.hpp>

#include "fuzz/support/fuzz_records.h"
#include "fuzz/support/record_checks.h"
#include "quorvel_tools/core/save/example_save_data.h"

namespace canopy::fuzz {

inline void CheckSaveTree(const nlohmann::json& tree) {
    KindsRecord kinds;
    if (ReadChecked(tree, kinds)) {
        CheckRoundTrip(kinds);
    }
    QuorvelTools::Core::Save::ExampleSaveData example;
    example.CreateDefault();
    example.ChangeData();
    if (ReadChecked(tree, example)) {
        CheckRoundTrip(example);
    }
}

}  // namespace canopy::fuzz
