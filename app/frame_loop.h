#pragma once
// FrameLoop: who calls the game's frames. On the desktop a plain loop; in the browser the page's
// animation frames (emscripten_set_main_loop), since a page that loops never draws, and a loop
// cannot wait for the next frame without returning to the browser.

#include <memory>

class FrameLoopBody {
public:
    virtual ~FrameLoopBody() = default;
    // Runs one frame; false when the run is over (no frame was run then).
    virtual bool Frame() = 0;
    // After the last frame: releases what the run holds, and gives the process exit status.
    virtual int Finish() = 0;
};

// Runs `body` to its end and returns Finish()'s status. In the browser this call does not return:
// the frames run after it, one per animation frame, and the status goes to the page (see
// web/canopy_pre.js). Whatever the body uses must then live on the heap or in main's own frame,
// which emscripten keeps when it gives the loop to the browser.
int RunFrameLoop(std::unique_ptr<FrameLoopBody> body);

// Whether RunFrameLoop's frames come at the display's pace whatever the body does: true in the
// browser (one per animation frame), false for the desktop's loop, which runs as fast as the
// body lets it. A sound that follows the frames needs to know.
[[nodiscard]] bool FrameLoopPacedByDisplay();
