#include <emscripten.h>
#include <fmt/format.h>

#include <cstdio>
#include <exception>
#include <string>

#include "app/frame_loop.h"
#include "app/web_page.h"
#include "platform/core/log.h"

namespace {

std::unique_ptr<FrameLoopBody> running;

void End(int status) {
    emscripten_cancel_main_loop();
    std::fflush(stdout);
    std::fflush(stderr);
    // The page shows the status and keeps its canvas; nothing of the runtime is torn down.
    const std::string call = fmt::format("if (Module.onGameEnd) Module.onGameEnd({});", status);
    emscripten_run_script(call.c_str());
}

void OneFrame() {
    if (!running) {
        return;
    }
    try {
        ApplyPageSafeArea();
        if (running->Frame()) {
            return;
        }
        const int status = running->Finish();
        running.reset();
        End(status);
    } catch (const std::exception& e) {
        // A fault the frame did not handle ends the game with its reason, not the page's runtime.
        canopy::Log::Error("The game stopped: {}", e.what());
        running.reset();
        End(1);
    }
}

}  // namespace

int RunFrameLoop(std::unique_ptr<FrameLoopBody> body) {
    running = std::move(body);
    // 0: at the browser's animation frame rate; 1: the caller's code after this never runs, and
    // its stack frames above main's are given up.
    emscripten_set_main_loop(&OneFrame, 0, 1);
    return 0;
}

bool FrameLoopPacedByDisplay() {
    return true;
}
