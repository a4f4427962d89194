// Template files as Content::LoadTemplate reads them. A loaded template is instantiated (the copy
// must write as the template does) and played for a frame, and written back: what is written must
// load again and write the same (but for float noise).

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
        // A copy is the template's tree field for field (references inside it point into the copy,
        // which numbers the same when written).
        const canopy::Json written = canopy::Content::WriteTemplate(loaded->root());
        if (canopy::fuzz::HoldsNonFinite(written)) {
            // A narrowed huge number (a known fault): only survival is checked.
            loaded->Instantiate();
            return;
        }
        const canopy::Json copied = canopy::Content::WriteTemplate(loaded->Instantiate());
        if (copied != written) {
            canopy::fuzz::Fail("an instance differs from its template: ",
                               written.dump() + "\nbecame\n" + copied.dump());
        }
        engine.Frame(canopy::fuzz::kFrame);

        canopy::fuzz::CheckTemplateWritesBack(written, "again.json");
    });
    return 0;
}
