#pragma once
// TouchRecording: the touches of a run, frame by frame, with what a replay needs to play them
// back the same way (the random seed, the content they were made on and the frame time).
//
// The file is text, one item a line, and ends with a checksum of everything before it:
//
//   canopy-touches 1
//   seed 1
//   content 5f0c2a9e41d3b7a8
//   frame-time 0x1.1111111111111p-6
//   frames 1650
//   touch 61 0 540 960 began
//   touch 62 0 540 960 stationary
//   ...
//   check 0123456789abcdef
//
// A touch line is: frame (0-based, counted from the first frame of the run), finger id, x, y
// (screen pixels, origin bottom-left) and the phase. Every finger down in a frame has a line in
// each later frame until its line that ends it (ended or canceled), as the touch list has.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/input/touch.h"

namespace canopy {

struct RecordedTouch {
    std::int64_t frame = 0;
    int fingerId = 0;
    Vector2 position;
    TouchPhase phase = TouchPhase::Began;
};

struct TouchRecording {
    static constexpr int kFormatVersion = 1;
    // Larger files are refused before they are read: an hour at 60 frames a second with a finger
    // always down is far below it.
    static constexpr std::size_t kMaxFileBytes = 64u << 20;
    // Finger ids a recording may use; the touch list hands out small ids.
    static constexpr int kMaxFingerId = 31;
    // Entries one frame may hold: phones track ten fingers, as the scripted source does.
    static constexpr std::size_t kMaxFingersPerFrame = 10;
    // Some 200 days at 60 frames a second: a bound on what a replay may be asked to run.
    static constexpr std::int64_t kMaxFrames = std::int64_t{1} << 30;

    std::int32_t seed = 0;
    std::string contentVersion;
    double frameSeconds = 1.0 / 60.0;
    std::int64_t frames = 0;             // frames the run lasted
    std::vector<RecordedTouch> touches;  // in frame order

    [[nodiscard]] std::string ToText() const;
    // The line that ends a file whose lines before it are `body` ("check " and 16 hex digits).
    [[nodiscard]] static std::string CheckLine(std::string_view body);
    // Writes the file atomically.
    [[nodiscard]] std::error_code Save(const std::string& path) const;

    // Reads a recording; on failure returns nothing and says why in `error`. A damaged file (bad
    // checksum, a line that does not parse, touches that no touch list could hold) is refused.
    [[nodiscard]] static std::optional<TouchRecording> Parse(std::string_view text, std::string& error);
    [[nodiscard]] static std::optional<TouchRecording> Load(const std::string& path, std::string& error);
};

// The name of a phase in a recording ("began", "moved", ...).
[[nodiscard]] const char* PhaseName(TouchPhase phase);

}  // namespace canopy
