// "preferences.json" as the preference store opens it from the data directory (a file it cannot
// use is set aside whole), then a save and a second open of what was saved.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "platform/core/file_system.h"
#include "platform/core/preferences.h"

namespace {

const std::string& Directory() {
    static const std::string dir = [] {
        const std::string d = canopy::FileSystem::Join(canopy::fuzz::ScratchDir(), "preferences");
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    canopy::fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& dir = Directory();
    std::error_code ec;
    std::filesystem::remove(canopy::FileSystem::Join(dir, "preferences.json.bad"), ec);
    canopy::fuzz::WriteFile(canopy::FileSystem::Join(dir, "preferences.json"),
                            canopy::fuzz::AsText(data, size));

    {
        canopy::PreferenceStore store;
        store.Open(dir);
        // A file the store could not use is set aside whole, never lost.
        const std::string setAside = canopy::FileSystem::Join(dir, "preferences.json.bad");
        if (std::filesystem::exists(setAside)) {
            const std::optional<std::string> kept = canopy::FileSystem::ReadFile(setAside);
            if (!kept || *kept != canopy::fuzz::AsText(data, size)) {
                canopy::fuzz::Fail("a preferences file set aside does not hold what the file held");
            }
        }
        // Reads of every kind of a key the input may hold, then a change that makes Save write.
        static_cast<void>(store.GetString("AppVersion", "0.0.0"));
        static_cast<void>(store.GetInt("AppVersion"));
        static_cast<void>(store.GetFloat("AppVersion"));
        store.SetString("FuzzMarker", "kept");
        if (!store.Save()) {
            canopy::fuzz::Fail("preferences could not be saved into a writable directory");
        }
    }
    // Whatever the input held, what the store saved is a file it opens again, with the new value.
    canopy::PreferenceStore reopened;
    reopened.Open(dir);
    if (reopened.GetString("FuzzMarker") != "kept") {
        canopy::fuzz::Fail("a saved preference was lost on the next open");
    }
    return 0;
}
