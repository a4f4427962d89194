// Scene files as Content::BuildScene reads them. A refused file is reported and leaves nothing
// behind; a built scene plays two frames and each of its root objects is copied and written as a
// template.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/support/content_harness.h"
#include "fuzz/support/fuzz_support.h"
#include "platform/core/ref.h"
#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"
#include "platform/core/scene_object.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    canopy::fuzz::PrepareContent();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    canopy::fuzz::WithContent(canopy::fuzz::AsText(data, size), [](canopy::Engine& engine) {
        canopy::LogCapture log;
        if (!canopy::Content::BuildScene(canopy::fuzz::kInputPath)) {
            canopy::fuzz::ExpectRefusalReported(log);
            if (canopy::SceneManager::GetActiveScene().rootCount() != 0) {
                canopy::fuzz::Fail("a refused scene file left objects behind");
            }
            return;
        }
        engine.Frame(canopy::fuzz::kFrame);
        std::vector<canopy::Ref<canopy::SceneObject>> roots;
        for (const auto& root : canopy::SceneManager::GetActiveScene().roots()) {
            roots.emplace_back(root.get());
        }
        for (const auto& root : roots) {
            if (canopy::SceneObject* o = root.Get()) {
                static_cast<void>(canopy::Content::WriteTemplate(*o));
                canopy::Content::Instantiate(*o);
            }
        }
        engine.Frame(canopy::fuzz::kFrame);
    });
    return 0;
}
