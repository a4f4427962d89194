/*
 * Runs frames back to back until one reports the end.
 */
#include "app/frame_loop.h"

int RunFrameLoop(std::unique_ptr<FrameLoopBody> body) {
    while (body->Frame()) {
    }
    return body->Finish();
}

bool FrameLoopPacedByDisplay() {
    return false;
}
