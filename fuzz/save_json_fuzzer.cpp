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
    canopy::fuzz::CheckSaveInput(&SerializationManager::ParseJsonBytes, data, size);
    return 0;
}
