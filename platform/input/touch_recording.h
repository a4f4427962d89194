#pragma once
// TouchRecording: the touches of a run, frame by frame, with what a replay needs to play them
// back the same way (the random seed, the content they were made on and the frame time).
//
// The file is text, one item a line, and ends with a checksum of everything before it:
//
//   canopy-touches 2
//   seed 1
//   content 5f0c2a9e41d3b7a8
//   frame-time 0x1.1111111111111p-6
//   frames 1650
//   start {"realLevelIndex":2}
//   touch 61 0 540 960 began
//   touch 62 0 540 960 stationary
//   ...
//   mark 3661
//   ...
//   check 0123456789abcdef
//
// `start` is the progress record the run started from, as the save file held it, so that a replay
// plays the same levels whatever save it meets. A touch line is: frame (0-based, counted from the
// first frame of the run), finger id, x, y (screen pixels, origin bottom-left) and the phase. Every
// finger down in a frame has a line in each later frame until its line that ends it (ended or
// canceled), as the touch list has. A run that goes on without a touch has a `mark FRAME` line at
// least every kMaxSilentFrames frames, so that the frames a file claims are bounded by its size: a
// short file cannot hold a replay for hours.
//
// Format 1, of earlier versions, has no `start` line and no marks; it is still read (its start is
// unknown: a replay of it starts from whatever save it finds), and a recording read from it is
// written in it again.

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
    static constexpr int kFormatVersion = 2;
    static constexpr int kOldFormatVersion = 1;  // no start record, no marks
    // Larger files are refused before they are read: an hour at 60 frames a second with a finger
    // always down is far below it.
    static constexpr std::size_t kMaxFileBytes = 64u << 20;
    // Finger ids a recording may use; the touch list hands out small ids.
    static constexpr int kMaxFingerId = 31;
    // Entries one frame may hold: phones track ten fingers, as the scripted source does.
    static constexpr std::size_t kMaxFingersPerFrame = 10;
    // Some 200 days at 60 frames a second: a bound on what a replay may be asked to run.
    static constexpr std::int64_t kMaxFrames = std::int64_t{1} << 30;
    // The longest stretch of a run without a line: a minute at 60 frames a second.
    static constexpr std::int64_t kMaxSilentFrames = 3600;
    // The longest start record: the game's is some twenty bytes.
    static constexpr std::size_t kMaxStartBytes = 4096;

    // Why a file was refused: `implausibleLength` when it claims more frames than its lines can
    // account for (a short file told to run for hours), else it is damaged or of another kind.
    struct Refusal {
        std::string reason;
        bool implausibleLength = false;
    };

    int version = kFormatVersion;
    std::int32_t seed = 0;
    std::string contentVersion;
    double frameSeconds = 1.0 / 60.0;
    std::int64_t frames = 0;             // frames the run lasted
    std::vector<RecordedTouch> touches;  // in frame order
    // The progress record the run started from, one line of text; empty in format 1 (unknown).
    std::string startRecord;

    [[nodiscard]] std::string ToText() const;
    // The line that ends a file whose lines before it are `body` ("check " and 16 hex digits).
    [[nodiscard]] static std::string CheckLine(std::string_view body);
    // Writes the file atomically.
    [[nodiscard]] std::error_code Save(const std::string& path) const;

    // Reads a recording; on failure returns nothing and says why in `error`. A damaged file (bad
    // checksum, a line that does not parse, touches that no touch list could hold) is refused.
    [[nodiscard]] static std::optional<TouchRecording> Parse(std::string_view text, Refusal& refusal);
    [[nodiscard]] static std::optional<TouchRecording> Load(const std::string& path, Refusal& refusal);
    [[nodiscard]] static std::optional<TouchRecording> Parse(std::string_view text, std::string& error);
    [[nodiscard]] static std::optional<TouchRecording> Load(const std::string& path, std::string& error);
};

// The name of a phase in a recording ("began", "moved", ...).
[[nodiscard]] const char* PhaseName(TouchPhase phase);

}  // namespace canopy
