/*
 * Drives a child process over two pipes and turns the text it prints into figures to set beside
 * the game's. Find must succeed first, since Slice does nothing without a program path. The first
 * Slice spawns the child and later ones send it a line on its standard input; both then block
 * until its answer has come. What the child prints gathers in output_, which the figures are
 * parsed from. Report ends the child before it prints, because the peak memory comes only at the
 * end, and the destructor does the same clearing up for a run that never reports.
 */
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
    // A variable set to nothing counts as unset, so the built-in path still applies.
    if (const char* path = std::getenv("CANOPY_FLOOR"); path && *path) {
        return path;
    }
#ifdef CANOPY_FLOOR_PATH
    return CANOPY_FLOOR_PATH;
#else
    return {};
#endif
}

// Reads from `fd` onto `output` until a line holding `key` at or after `from` has come whole;
// false at the end of the output first.
bool ReadUntil(int fd, const std::string& key, std::string& output, std::size_t from = 0) {
    char chunk[4096];
    for (;;) {
        // A read can stop in the middle of a line, so the key alone is not enough: without the
        // newline, a figure such as 0.25 could be parsed as 0.2. Text already in `output` is
        // searched before the first read, which would otherwise block for a line that has come.
        if (const std::size_t at = output.find(key, from);
            at != std::string::npos && output.find('\n', at) != std::string::npos) {
            return true;
        }
        const ssize_t n = read(fd, chunk, sizeof(chunk));
        if (n > 0) {
            output.append(chunk, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            // An interrupted read is tried again; end of file and other errors end the wait.
            return false;
        }
    }
}

// A pipe may take only part of the text, so each write goes on from what is done.
bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EINTR) {
            return false;
        }
    }
    return true;
}

// The number after `key` on the line that holds it; false when no line does.
bool FigureAfter(const std::string& output, const std::string& key, double& value) {
    // Takes the first match, so a caller after a later slice's figure must pass only that slice's
    // text. `value` is left as it was when nothing parses.
    const std::size_t at = output.find(key);
    return at != std::string::npos && std::sscanf(output.c_str() + at + key.size(), "%lf", &value) == 1;
}

// A figure that was never measured gives 0 rather than a division by zero.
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
        // Makes each later Slice return early, after it has added the game's seconds.
        failed_ = true;
        return false;
    }
    return true;
}

FloorComparison::~FloorComparison() {
    End();
    std::error_code ignored;
    if (!directory_.empty()) {
        std::filesystem::remove_all(directory_, ignored);
    }
}

bool FloorComparison::Start(const std::string& file, int frames, const std::string& size) {
    int toChild[2];
    int fromChild[2];
    if (pipe(toChild) != 0) {
        return false;
    }
    if (pipe(fromChild) != 0) {
        close(toChild[0]);
        close(toChild[1]);
        return false;
    }
    // Its first frame is not timed, as the game's is not: one more than the game's slice.
    std::vector<std::string> args = {program_, file, "--frames", std::to_string(frames + 1), "--serve"};
    if (!size.empty()) {
        args.insert(args.end(), {"--size", size});
    }
    // These pointers lead into the strings of `args`, which must be complete by now: growing it
    // afterwards could move them.
    std::vector<char*> argv;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    // The child keeps only the duplicates. Were it to hold the write end of its own input, it
    // would never see that input end when End closes the parent's side.
    for (const int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) {
        posix_spawn_file_actions_addclose(&actions, fd);
    }
    const int spawned = posix_spawn(&child_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copies of the child's ends go too: with fromChild[1] still open here, a read
    // would never meet end of file after the child has died.
    close(toChild[0]);
    close(fromChild[1]);
    if (spawned != 0) {
        // Zero means no child to End and Slice, so a failed spawn must not leave another value to
        // wait on.
        child_ = 0;
        close(toChild[1]);
        close(fromChild[0]);
        return false;
    }
    toChild_ = toChild[1];
    fromChild_ = fromChild[0];
    return true;
}

// Input is closed first, output read next, and the process waited for last; waiting before closing
// would hang on a child that is itself waiting for a slice. A second call finds child_ zero and
// returns false.
bool FloorComparison::End() {
    if (child_ == 0) {
        return false;
    }
    if (toChild_ >= 0) {
        close(toChild_);  // no more slices: the floor prints its peak memory and ends
        toChild_ = -1;
    }
    ReadUntil(fromChild_, "floor peak resident memory ", output_);
    close(fromChild_);
    fromChild_ = -1;
    int status = -1;
    while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
    child_ = 0;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
           FigureAfter(output_, "floor peak resident memory ", floorPeakKib_);
}

bool FloorComparison::Slice(const canopy::gl::DrawCapture& capture, int frames, double seconds,
                            const std::string& size) {
    using namespace canopy;
    gameSeconds_ += seconds;  // the game's figure stands whether or not the floor runs
    if (failed_ || program_.empty() || frames < 1 || capture.draws.empty()) {
        return false;
    }
    if (directory_.empty()) {
        if (const std::error_code e = FileSystem::MakeTemporaryDirectory("canopy-floor", directory_)) {
            Log::Error("No room for the floor's draw list: {}", e.message());
            failed_ = true;
            return false;
        }
    }
    // The floor has read the last one before it answered: the file can be written over.
    const std::string file = FileSystem::Join(directory_, "frame.draws");
    if (const std::error_code e = FileSystem::WriteFileAtomic(file, capture.Serialize())) {
        Log::Error("Cannot write the floor's draw list {}: {}", file, e.message());
        failed_ = true;
        return false;
    }
    // Marks where this slice's answer begins, so that the lines of earlier slices, still in
    // output_, are not taken for it.
    const std::size_t from = output_.size();
    const bool first = child_ == 0;
    bool answered = false;
    if (first) {
        answered = Start(file, frames, size) && ReadUntil(fromChild_, "floor slice ", output_, from);
    } else {
        answered = WriteAll(toChild_, std::to_string(frames) + " " + file + "\n") &&
                   ReadUntil(fromChild_, "floor slice ", output_, from);
    }
    const std::string reply = output_.substr(from);
    double sliceSeconds = 0.0;
    double firstMs = 0.0;
    if (!answered || !FigureAfter(reply, " frames in ", sliceSeconds) || sliceSeconds <= 0.0 ||
        (first && !FigureAfter(reply, "floor first frame shown ", firstMs))) {
        // Gathers what the child still has to say, so that the message below holds it.
        End();
        Log::Error("The floor program {} did not run through: {}", program_, output_);
        failed_ = true;
        return false;
    }
    // Only the answer to the first slice covers the child's start; later ones leave this figure
    // alone.
    if (first) {
        floorFirstMs_ = firstMs;
    }
    // For example, 50 frames in 0.25 s are 200 frames per second.
    const double fps = frames / sliceSeconds;
    // Slices past the listed ones still count in the totals below.
    if (slices_ < kSlicesListed) {
        sliceGame_[slices_] = seconds > 0.0 ? frames / seconds : 0.0;
        sliceFloor_[slices_] = fps;
        sliceDraws_[slices_] = capture.draws.size();
    }
    ++slices_;
    floorFrames_ += frames;
    floorSeconds_ += sliceSeconds;
    lastDraws_ = capture.draws.size();
    lastTriangles_ = capture.Triangles();
    return true;
}

bool FloorComparison::Report(const FrameFigures& game) {
    // Comes before the directory goes and before floorPeakKib_ is used, which End fills in.
    const bool ended = End();
    std::error_code ignored;
    if (!directory_.empty()) {
        std::filesystem::remove_all(directory_, ignored);
        directory_.clear();
    }
    if (!ended || failed_ || slices_ == 0 || floorSeconds_ <= 0.0) {
        return false;
    }
    // Total frames over total time, not the mean of the slices' rates: 50 frames in 0.25 s and 50
    // in 0.5 s give 133, where the mean of 200 and 100 would be 150.
    const double fps = floorFrames_ / floorSeconds_;
    std::printf(
        "Floor (the same draws, a trivial shader, %d slices of up to %d frames after each of the game's, the "
        "last %zu draws, %lld triangles): first frame shown %.1f ms after start, %.1f frames per second, "
        "peak resident memory %.0f MiB\n",
        slices_, kSliceFrames, lastDraws_, lastTriangles_, floorFirstMs_, fps, floorPeakKib_ / 1024.0);
    std::printf("Slices, game/floor frames per second (draws replayed):");
    for (int i = 0; i < std::min(slices_, kSlicesListed); ++i) {
        std::printf(" %.0f/%.0f (%zu)", sliceGame_[i], sliceFloor_[i], sliceDraws_[i]);
    }
    std::printf("%s\n", slices_ > kSlicesListed ? " ..." : "");
    // Game over floor each time: a frame rate below 1 means a slower game, while a first frame or
    // memory above 1 means a later or larger one.
    std::printf("Against the floor: frame rate %.2fx, first frame %.2fx, peak resident memory %.2fx\n",
                Ratio(game.framesPerSecond, fps), Ratio(game.firstFrameMs, floorFirstMs_),
                Ratio(static_cast<double>(game.peakResidentKib), floorPeakKib_));
    std::fflush(stdout);
    return true;
}
