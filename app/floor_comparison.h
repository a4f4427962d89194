#pragma once
// The game's figures set against the floor's: `canopy --bench` hands the draw list of a frame it
// drew to the floor program (bench/floor), which replays it with a trivial shader in a process of
// its own under the same pinning, and prints both and their ratios.
//
// The two are timed in alternating slices (FloorComparison::kSliceFrames of the game's frames,
// then as many of the floor's on the last of them; the floor is one process, started at the first
// slice and told each next one on its standard input), and each side's frame rate is its frames
// over its time summed over the slices. Timed one after the other, seconds apart, a change in the
// machine's load between them moved one run's ratio by up to 0.15; slices a fraction of a second
// long see nearly the same load on both sides, and the floor replays frames near those timed.

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace canopy::gl {
struct DrawCapture;
}

struct FrameFigures {
    double framesPerSecond = 0.0;
    double firstFrameMs = 0.0;
    long peakResidentKib = 0;
};

class FloorComparison {
public:
    FloorComparison() = default;
    ~FloorComparison();
    FloorComparison(const FloorComparison&) = delete;
    FloorComparison& operator=(const FloorComparison&) = delete;

    static constexpr int kSliceFrames = 50;

    // Whether the game's frame `shown` (1 the first shown) ends a slice of the game's.
    static bool EndsSlice(int shown) { return shown > 1 && (shown - 1) % kSliceFrames == 0; }

    // The floor program's path, or false (saying why) when there is none to run.
    bool Find();
    // The game has drawn `frames` more frames in `seconds`, the last of them into `capture`: the
    // floor replays that frame as many times, at the window size `size` ("WxH", empty for the
    // default). False, saying why, when the floor did not run through; it is not run again.
    bool Slice(const canopy::gl::DrawCapture& capture, int frames, double seconds, const std::string& size);
    // The game's time over its slices, the floor's turns left out.
    [[nodiscard]] double gameSeconds() const { return gameSeconds_; }
    // Ends the floor, prints its figures and the game's against them; false when no slice of the
    // floor ran through.
    bool Report(const FrameFigures& game);

private:
    bool Start(const std::string& file, int frames, const std::string& size);
    // Closes the floor's input and waits for it: true when it ended well, its peak memory read.
    bool End();

    std::string program_;
    std::string directory_;  // where the slices' captures are written
    pid_t child_ = 0;
    int toChild_ = -1;
    int fromChild_ = -1;
    std::string output_;  // what the floor has printed
    bool failed_ = false;
    int slices_ = 0;
    double gameSeconds_ = 0.0;
    int floorFrames_ = 0;
    double floorSeconds_ = 0.0;
    double floorFirstMs_ = 0.0;
    double floorPeakKib_ = 0.0;
    std::size_t lastDraws_ = 0;
    long long lastTriangles_ = 0;
    // Each slice's frame rates, game and floor, for the report (a run of 600 frames has twelve).
    static constexpr int kSlicesListed = 12;
    double sliceGame_[kSlicesListed] = {};
    double sliceFloor_[kSlicesListed] = {};
    std::size_t sliceDraws_[kSlicesListed] = {};
};
