// Scene files as Content::BuildScene reads them. A refused file is reported and leaves nothing
// behind; a built scene plays eleven frames and each of its root objects is copied, and written as a
// template that must load again and write the same.

#include <cstddef>
#include <cstdint>
#include <string>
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
        // Long enough for physics to step, bodies to fall and contacts to be delivered.
        for (int i = 0; i < 10; ++i) {
            engine.Frame(canopy::fuzz::kFrame);
        }
        std::vector<canopy::Ref<canopy::SceneObject>> roots;
        for (const auto& root : canopy::SceneManager::GetActiveScene().roots()) {
            roots.emplace_back(root.get());
        }
        for (std::size_t i = 0; i < roots.size(); ++i) {
            if (canopy::SceneObject* o = roots[i].Get()) {
                const canopy::Json written = canopy::Content::WriteTemplate(*o);
                if (!canopy::fuzz::HoldsNonFinite(written)) {
                    canopy::fuzz::CheckTemplateWritesBack(written, "written-" + std::to_string(i) + ".json");
                }
                canopy::Content::Instantiate(*o);
            }
        }
        engine.Frame(canopy::fuzz::kFrame);
    });
    return 0;
}
