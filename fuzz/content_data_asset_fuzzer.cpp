// Data-asset files as Content::LoadAsset reads them. A loaded asset is copied and written back:
// what is written must load again and write the same (but for float noise).

#include <cstddef>
#include <cstdint>

#include "fuzz/support/content_harness.h"
#include "fuzz/support/fuzz_support.h"

// libFuzzer calls this once, before the first input, so the content setup is shared by all runs.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    canopy::fuzz::PrepareContent();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    canopy::fuzz::WithContent(canopy::fuzz::AsText(data, size), [](canopy::Engine&) {
        canopy::LogCapture log;
        canopy::DataAsset* loaded = canopy::Content::LoadAsset(canopy::fuzz::kInputPath);
        if (!loaded) {
            canopy::fuzz::ExpectRefusalReported(log);
            return;
        }
        // The copy is thrown away: the point is to run Clone on whatever the input produced.
        static_cast<void>(loaded->Clone());

        const canopy::Json written = canopy::Content::WriteAsset(*loaded);
        // JSON has no form for NaN or infinity, so such an asset cannot be expected to survive the
        // round trip.
        if (canopy::fuzz::HoldsNonFinite(written)) {
            return;
        }
        canopy::fuzz::WriteContentFile("again.json", written);
        canopy::DataAsset* again = canopy::Content::LoadAsset("again.json");
        if (!again) {
            canopy::fuzz::Fail("a written data asset does not load again: ", written.dump());
        }
        const canopy::Json rewritten = canopy::Content::WriteAsset(*again);
        // Compares the two written forms rather than the raw input, whose spacing or key order may
        // differ from what WriteAsset produces without any content being lost.
        if (!canopy::fuzz::SameContent(written, rewritten)) {
            canopy::fuzz::Fail("a data asset changed through a write and a load: ",
                               written.dump() + "\nbecame\n" + rewritten.dump());
        }
    });
    return 0;
}
