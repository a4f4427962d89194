// Template files as Content::LoadTemplate reads them. A loaded template is instantiated and played
// for a frame, and written back: what is written must load again and write the same (but for
// float noise).

#include <cstddef>
#include <cstdint>

#include "fuzz/support/content_harness.h"
#include "fuzz/support/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    canopy::fuzz::PrepareContent();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    canopy::fuzz::WithContent(canopy::fuzz::AsText(data, size), [](canopy::Engine& engine) {
        canopy::LogCapture log;
        canopy::SceneTemplate* loaded = canopy::Content::LoadTemplate(canopy::fuzz::kInputPath);
        if (!loaded) {
            canopy::fuzz::ExpectRefusalReported(log);
            return;
        }
        loaded->Instantiate();
        engine.Frame(canopy::fuzz::kFrame);

        const canopy::Json written = canopy::Content::WriteTemplate(loaded->root());
        if (canopy::fuzz::HoldsNonFinite(written)) {
            return;
        }
        canopy::fuzz::WriteContentFile("again.json", written);
        canopy::SceneTemplate* again = canopy::Content::LoadTemplate("again.json");
        if (!again) {
            canopy::fuzz::Fail("a written template does not load again: ", written.dump());
        }
        const canopy::Json rewritten = canopy::Content::WriteTemplate(again->root());
        if (!canopy::fuzz::SameContent(written, rewritten)) {
            canopy::fuzz::Fail("a template changed through a write and a load: ",
                               written.dump() + "\nbecame\n" + rewritten.dump());
        }
    });
    return 0;
}
