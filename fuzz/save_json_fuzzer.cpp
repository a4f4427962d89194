// Save files in their JSON form, as SaveData::Load reads them.

#include <cstddef>
#include <cstdint>

#include "fuzz/support/fuzz_support.h"
#include "fuzz/support/save_target.h"
#include "quorvel_tools/core/save/serialization_manager.h"

using QuorvelTools::Core::Save::SerializationManager;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    canopy::fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nlohmann::json tree;
    // Both kinds of refusal end the input normally. Another exception type would escape and be
    // reported by libFuzzer as a crash.
    try {
        tree = SerializationManager::ParseJsonBytes(canopy::fuzz::AsText(data, size));
    } catch (const QuorvelTools::Core::Save::FieldError&) {
        return 0;
    } catch (const nlohmann::json::exception&) {
        return 0;
    }
    // Each record kind gets the same parsed tree, and a refusal by one does not stop the other.
    canopy::fuzz::CheckSaveTree(tree);
    return 0;
}
