#pragma once
// Properties of a record read from a parsed save file, checked by the save and data-store targets:
//   - reading is all or nothing: a tree that does not fit leaves the record as it was;
//   - what was read is written as text that reads back into the same record.

#include <nlohmann/json.hpp>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "quorvel_tools/core/save/save_fields.h"
#include "quorvel_tools/core/save/serialization_manager.h"

namespace canopy::fuzz {

// Reads `tree` into `record` (which holds values of its own first); true when it fitted.
template <class T>
bool ReadChecked(const nlohmann::json& tree, T& record) {
    using QuorvelTools::Core::Save::SerializationManager;
    const std::string before = SerializationManager::ToJsonText(record);
    try {
        OverwriteFieldsFromJson(tree, record);
    } catch (const QuorvelTools::Core::Save::FieldError&) {
        const std::string after = SerializationManager::ToJsonText(record);
        if (after != before) {
            Fail("a refused read changed the record: ", before + " became " + after);
        }
        return false;
    }
    return true;
}

// The record written and read back must write the same text again.
template <class T>
void CheckRoundTrip(const T& record) {
    using QuorvelTools::Core::Save::SerializationManager;
    const std::string text = SerializationManager::ToJsonText(record);
    T again;
    try {
        OverwriteFieldsFromJson(SerializationManager::ParseJsonText(text), again);
    } catch (const std::exception& e) {
        Fail("a written record does not read back: ", text + " (" + e.what() + ")");
    }
    const std::string textAgain = SerializationManager::ToJsonText(again);
    if (textAgain != text) {
        Fail("a record changed through a save and a load: ", text + " became " + textAgain);
    }
}

}  // namespace canopy::fuzz
