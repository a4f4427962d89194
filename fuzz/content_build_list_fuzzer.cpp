// Build lists as Content::UseBuildList reads them. A refused list is reported and changes nothing;
// the first scenes of an accepted list are loaded and played for a frame.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "fuzz/support/content_harness.h"
#include "fuzz/support/fuzz_support.h"
#include "platform/core/scene_manager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    canopy::fuzz::PrepareContent();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    canopy::fuzz::WithContent(canopy::fuzz::AsText(data, size), [](canopy::Engine& engine) {
        canopy::LogCapture log;
        const bool used = canopy::Content::UseBuildList(canopy::fuzz::kInputPath);
        if (!used) {
            canopy::fuzz::ExpectRefusalReported(log);
            if (canopy::SceneManager::sceneCountInBuildSettings() != 0) {
                canopy::fuzz::Fail("a refused build list changed the build list");
            }
            return;
        }
        const int scenes = std::min(canopy::SceneManager::sceneCountInBuildSettings(), 3);
        for (int i = 0; i < scenes; ++i) {
            canopy::SceneManager::LoadScene(i);
            engine.Frame(canopy::fuzz::kFrame);
        }
    });
    return 0;
}
