#include "app/floor_comparison.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/file_system.h"
#include "platform/core/log.h"
#include "platform/render/gl/draw_capture.h"

extern char** environ;

namespace {

// The floor program: CANOPY_FLOOR names it; else the one built beside this game.
std::string FloorProgram() {
    if (const char* path = std::getenv("CANOPY_FLOOR"); path && *path) {
        return path;
    }
#ifdef CANOPY_FLOOR_PATH
    return CANOPY_FLOOR_PATH;
#else
    return {};
#endif
}

// Runs the program and returns what it printed on its standard output; its standard error goes
// where ours does.
bool RunCapturingOutput(const std::vector<std::string>& args, std::string& output, int& status) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    std::vector<char*> argv;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return false;
    }
    char chunk[4096];
    ssize_t n = 0;
    while ((n = read(pipeEnds[0], chunk, sizeof(chunk))) != 0) {
        if (n > 0) {
            output.append(chunk, static_cast<std::size_t>(n));
        } else if (errno != EINTR) {
            break;
        }
    }
    close(pipeEnds[0]);
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

// The number after `key` on the line that holds it; false when no line does.
bool FigureAfter(const std::string& output, const std::string& key, double& value) {
    const std::size_t at = output.find(key);
    return at != std::string::npos && std::sscanf(output.c_str() + at + key.size(), "%lf", &value) == 1;
}

double Ratio(double a, double b) {
    return b > 0.0 ? a / b : 0.0;
}

}  // namespace

bool FloorComparison::Find() {
    using namespace canopy;
    program_ = FloorProgram();
    if (program_.empty() || access(program_.c_str(), X_OK) != 0) {
        Log::Error("No floor program to compare with ({}); set CANOPY_FLOOR to bench/floor's canopy_floor",
                   program_.empty() ? "this build has none" : program_ + " cannot be run");
        failed_ = true;
        return false;
    }
    return true;
}

bool FloorComparison::Slice(const canopy::gl::DrawCapture& capture, int frames, double seconds,
                            const std::string& size) {
    using namespace canopy;
    if (failed_ || program_.empty() || frames < 1 || capture.draws.empty()) {
        return false;
    }
    std::string directory;
    if (const std::error_code e = FileSystem::MakeTemporaryDirectory("canopy-floor", directory)) {
        Log::Error("No room for the floor's draw list: {}", e.message());
        failed_ = true;
        return false;
    }
    const std::string file = FileSystem::Join(directory, "frame.draws");
    std::string output;
    int status = -1;
    bool ran = false;
    if (const std::error_code e = FileSystem::WriteFileAtomic(file, capture.Serialize())) {
        Log::Error("Cannot write the floor's draw list {}: {}", file, e.message());
    } else {
        // Its first frame is not timed, as the game's is not: one more than the game's slice.
        std::vector<std::string> args = {program_, file, "--frames", std::to_string(frames + 1)};
        if (!size.empty()) {
            args.insert(args.end(), {"--size", size});
        }
        ran = RunCapturingOutput(args, output, status);
    }
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
    double fps = 0.0;
    double first = 0.0;
    double peak = 0.0;
    if (!ran || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        !FigureAfter(output, "floor first frame shown ", first) || !FigureAfter(output, "s: ", fps) ||
        !FigureAfter(output, "floor peak resident memory ", peak) || fps <= 0.0) {
        Log::Error("The floor program {} did not run through (status {}): {}", program_, status, output);
        failed_ = true;
        return false;
    }
    if (slices_ < kSlicesListed) {
        sliceGame_[slices_] = seconds > 0.0 ? frames / seconds : 0.0;
        sliceFloor_[slices_] = fps;
        sliceDraws_[slices_] = capture.draws.size();
    }
    if (slices_ == 0) {
        floorFirstMs_ = first;
    }
    ++slices_;
    gameSeconds_ += seconds;
    floorFrames_ += frames;
    floorSeconds_ += frames / fps;
    floorPeakKib_ = std::max(floorPeakKib_, peak);
    lastDraws_ = capture.draws.size();
    lastTriangles_ = capture.Triangles();
    return true;
}

bool FloorComparison::Report(const FrameFigures& game) const {
    if (slices_ == 0 || floorSeconds_ <= 0.0) {
        return false;
    }
    const double fps = floorFrames_ / floorSeconds_;
    std::printf(
        "Floor (the same draws, a trivial shader, %d slices of up to %d frames after each of the game's, the "
        "last %zu draws, %lld triangles): first frame shown %.1f ms after start, %.1f frames per second, "
        "peak "
        "resident memory %.0f MiB\n",
        slices_, kSliceFrames, lastDraws_, lastTriangles_, floorFirstMs_, fps, floorPeakKib_ / 1024.0);
    std::printf("Slices, game/floor frames per second (draws replayed):");
    for (int i = 0; i < std::min(slices_, kSlicesListed); ++i) {
        std::printf(" %.0f/%.0f (%zu)", sliceGame_[i], sliceFloor_[i], sliceDraws_[i]);
    }
    std::printf("%s\n", slices_ > kSlicesListed ? " ..." : "");
    std::printf("Against the floor: frame rate %.2fx, first frame %.2fx, peak resident memory %.2fx\n",
                Ratio(game.framesPerSecond, fps), Ratio(game.firstFrameMs, floorFirstMs_),
                Ratio(static_cast<double>(game.peakResidentKib), floorPeakKib_));
    std::fflush(stdout);
    return true;
}
