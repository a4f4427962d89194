// A touch recording as the replay reads it. Whatever it accepts is a run a replay can feed frame by
// frame, and writing it out gives a file that reads back the same.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "platform/input/touch_recording.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    canopy::fuzz::Quiet();
    return 0;
}

namespace {

void Check(const std::string& text) {
    std::string error;
    const std::optional<canopy::TouchRecording> recording = canopy::TouchRecording::Parse(text, error);
    if (!recording) {
        if (error.empty()) {
            canopy::fuzz::Fail("a refused recording without a reason");
        }
        return;
    }
    if (recording->frames < 1 || recording->frames > canopy::TouchRecording::kMaxFrames) {
        canopy::fuzz::Fail("an accepted recording with a frame count out of range");
    }
    std::int64_t last = 0;
    for (const canopy::RecordedTouch& t : recording->touches) {
        if (t.frame < last || t.frame >= recording->frames) {
            canopy::fuzz::Fail("an accepted recording with touches out of frame order");
        }
        last = t.frame;
    }
    // The written form reads back to the same recording, byte for byte when written again.
    const std::string written = recording->ToText();
    std::string again;
    const std::optional<canopy::TouchRecording> reread = canopy::TouchRecording::Parse(written, again);
    if (!reread) {
        canopy::fuzz::Fail("a recording that was accepted, once written, is refused: " + again);
    }
    if (reread->ToText() != written) {
        canopy::fuzz::Fail("a recording written twice differs");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(canopy::fuzz::AsText(data, size));
    Check(text);
    // The input as the lines before a checksum that matches them, so that the fuzzer reaches the
    // header and touch checks rather than stopping at the checksum.
    std::string sealed = text;
    if (const std::size_t check = sealed.rfind("check ");
        check != std::string::npos && check > 0 && sealed[check - 1] == '\n') {
        sealed.resize(check);
    } else if (!sealed.empty() && sealed.back() != '\n') {
        sealed += '\n';
    }
    sealed += canopy::TouchRecording::CheckLine(sealed) + "\n";
    Check(sealed);
    return 0;
}
