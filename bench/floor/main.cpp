// canopy_floor: the bare SDL + GL process the game is measured against. It opens the game's window
// and context (GlWindow, no vsync), replays a captured frame's draw list with a trivial shader for
// a number of frames, and prints the same figures the game's --stats does: the time from start to
// the first frame shown, the frame rate after it, and the peak resident memory.
//
//     canopy_floor CAPTURE [--frames N] [--size WxH] [--serve]
//
// With --serve it then reads lines "FRAMES CAPTURE" on its standard input, and for each replays
// that capture for FRAMES frames (after one untimed frame that uploads it) and answers "floor slice
// FRAMES frames in SECONDS s": `canopy --bench` times the game and the floor in alternating
// slices this way, without starting a process for each.

#include <SDL.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/floor/floor_replay.h"
#include "platform/core/file_system.h"
#include "platform/render/gl/draw_capture.h"
#include "platform/render/gl/gl_window.h"

namespace {

using SteadyClock = std::chrono::steady_clock;
// As in the game: taken while statics initialise, so the first frame's time counts the whole start.
const SteadyClock::time_point kProcessStart = SteadyClock::now();

double MillisecondsSince(SteadyClock::time_point t) {
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - t).count();
}

constexpr std::uintmax_t kMostCaptureBytes = 512u << 20;

int Usage(const char* why) {
    std::fprintf(stderr,
                 "canopy_floor: %s\nusage: canopy_floor CAPTURE [--frames N] [--size WxH] [--serve]\n", why);
    return 2;
}

// The capture at `path`, or false with a message on the standard error.
bool ReadCapture(const std::string& path, canopy::gl::DrawCapture& capture) {
    canopy::FileSystem::BoundedRead read = canopy::FileSystem::ReadRegularFile(path, kMostCaptureBytes);
    std::string error;
    if (!read.bytes) {
        std::fprintf(stderr, "canopy_floor: cannot read %s: %s\n", path.c_str(),
                     read.problem.empty() ? read.error.message().c_str() : read.problem.c_str());
        return false;
    }
    if (!capture.Deserialize(*read.bytes, error)) {
        std::fprintf(stderr, "canopy_floor: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string path;
    int frames = 600;
    int width = 540;
    int height = 960;
    bool serve = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--serve") {
            serve = true;
        } else if (arg == "--frames" && i + 1 < argc) {
            char* end = nullptr;
            const long n = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || n < 1 || n > 10'000'000) {
                return Usage("--frames wants a count from 1 to 10000000");
            }
            frames = static_cast<int>(n);
        } else if (arg == "--size" && i + 1 < argc) {
            char x = 0;
            char rest = 0;
            if (std::sscanf(argv[++i], "%d%c%d%c", &width, &x, &height, &rest) != 3 ||
                (x != 'x' && x != 'X') || width < 64 || height < 64 || width > 16384 || height > 16384) {
                return Usage("--size wants WIDTHxHEIGHT between 64 and 16384");
            }
        } else if (path.empty() && !arg.empty() && arg[0] != '-') {
            path = arg;
        } else {
            return Usage(("unknown option " + arg).c_str());
        }
    }
    if (path.empty()) {
        return Usage("no capture file given");
    }
    canopy::gl::DrawCapture capture;
    std::string error;
    if (!ReadCapture(path, capture)) {
        return 1;
    }

    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    canopy::gl::WindowSettings settings;
    settings.width = width;
    settings.height = height;
    settings.vsync = false;
    settings.title = "Canopy floor";
    canopy::gl::GlWindow window;
    if (!window.Open(settings, error)) {
        std::fprintf(stderr, "canopy_floor: cannot open the window: %s\n", error.c_str());
        return 1;
    }
    canopy::gl::FloorReplay replay;
    if (!replay.Init(capture, window.isEs(), error)) {
        std::fprintf(stderr, "canopy_floor: the driver refused the floor's shader: %s\n", error.c_str());
        return 1;
    }
    int dw = 1;
    int dh = 1;
    window.DrawableSize(dw, dh);
    SteadyClock::time_point firstShown{};
    bool quit = false;
    int shown = 0;
    while (shown < frames && !quit) {
        replay.DrawFrame(dw, dh);
        window.Swap();
        if (++shown == 1) {
            firstShown = SteadyClock::now();
            std::printf("floor first frame shown %.1f ms after start\n", MillisecondsSince(kProcessStart));
        }
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            quit = quit || e.type == SDL_QUIT;
        }
    }
    // As the game's slices end: with the last frame drawn, none left in the driver's queue.
    window.Finish();
    const double seconds = MillisecondsSince(firstShown) / 1000.0;
    std::printf(
        "floor %d frames after the first in %.2f s: %.1f frames per second (%dx%d; %zu draws, %lld "
        "triangles)\n",
        shown - 1, seconds, seconds > 0 ? (shown - 1) / seconds : 0.0, dw, dh, capture.draws.size(),
        capture.Triangles());
    if (serve) {
        std::printf("floor slice %d frames in %.6f s\n", shown - 1, seconds);
        std::fflush(stdout);
        char line[4096];
        while (!quit && std::fgets(line, sizeof(line), stdin)) {
            int slice = 0;
            char file[4096];
            if (std::sscanf(line, "%d %4095[^\n]", &slice, file) != 2 || slice < 1 || slice > 10'000'000) {
                std::fprintf(stderr, "canopy_floor: a slice is \"FRAMES CAPTURE\", not %s", line);
                return 2;
            }
            capture = {};
            if (!ReadCapture(file, capture)) {
                return 1;
            }
            if (!replay.Init(capture, window.isEs(), error)) {
                std::fprintf(stderr, "canopy_floor: the driver refused the floor's shader: %s\n",
                             error.c_str());
                return 1;
            }
            // Uploaded and drawn once before the clock starts, as the game's slices follow frames it drew.
            replay.DrawFrame(dw, dh);
            window.Swap();
            window.Finish();
            const SteadyClock::time_point start = SteadyClock::now();
            for (int i = 0; i < slice && !quit; ++i) {
                replay.DrawFrame(dw, dh);
                window.Swap();
                SDL_Event e;
                while (SDL_PollEvent(&e)) {
                    quit = quit || e.type == SDL_QUIT;
                }
            }
            window.Finish();
            std::printf("floor slice %d frames in %.6f s\n", slice, MillisecondsSince(start) / 1000.0);
            std::fflush(stdout);
        }
    }
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) == 0) {
        std::printf("floor peak resident memory %ld KiB\n", usage.ru_maxrss);
    }
    replay.Release();
    window.Close();
    return 0;
}
