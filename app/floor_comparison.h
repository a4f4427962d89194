#pragma once
// The game's figures set against the floor's: `canopy --bench` hands the draw list of one frame it
// drew to the floor program (bench/floor), which replays it with a trivial shader in a process of
// its own under the same pinning, and prints both and their ratios.

#include <string>

namespace canopy::gl {
struct DrawCapture;
}

struct FrameFigures {
    double framesPerSecond = 0.0;
    double firstFrameMs = 0.0;
    long peakResidentKib = 0;
};

// Runs the floor on `capture` for `frames` frames at the window size `size` ("WxH", empty for the
// default) and prints its figures and the game's against them. False, saying why, when the floor
// cannot be found or run; the game's own figures are printed already.
bool CompareWithFloor(const canopy::gl::DrawCapture& capture, int frames, const std::string& size,
                      const FrameFigures& game);
