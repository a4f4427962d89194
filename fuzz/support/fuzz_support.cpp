/*
 * Holds the process-wide services of the targets. The first ScratchDir call clears leftovers of
 * dead processes, makes a directory named after this process and registers its removal; later
 * calls return the same path. Fail ends in abort, which skips exit handlers, so a broken property
 * leaves the directory behind for a later run to clear.
 */
#include "fuzz/support/fuzz_support.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/log.h"

namespace canopy::fuzz {

void Quiet() {
    Log::SetConsoleEnabled(false);
}

namespace {

constexpr std::string_view kScratchPrefix = "canopy-fuzz-";

// A target that crashed could not remove its directory; the next one removes those whose process
// is gone.
void RemoveStaleScratch(const std::filesystem::path& base) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
        const std::string name = entry.path().filename().string();
        // A search that may only match at position 0, which makes it a starts-with test.
        if (name.rfind(kScratchPrefix, 0) != 0) {
            continue;
        }
        const std::string pid = name.substr(kScratchPrefix.size());
        char* end = nullptr;
        const long n = std::strtol(pid.c_str(), &end, 10);
        // The suffix must be a whole positive number: "1234" passes, "12ab" stops at the a and is
        // left alone. Signal 0 sends nothing and only asks whether the process exists. ESRCH alone
        // means it is gone; a process of another user gives EPERM and keeps its directory.
        if (!pid.empty() && *end == '\0' && n > 0 && ::kill(static_cast<pid_t>(n), 0) != 0 &&
            errno == ESRCH) {
            std::filesystem::remove_all(entry.path(), ec);
        }
    }
}

// Declared early because ScratchDir registers it, while its body calls ScratchDir.
void RemoveScratch();

}  // namespace

const std::string& ScratchDir() {
    static const std::string dir = [] {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        RemoveStaleScratch(base);
        const std::filesystem::path path = base / (std::string(kScratchPrefix) + std::to_string(::getpid()));
        // A reused process id can leave a directory under this very name, which the stale sweep
        // spares because that id is now alive.
        std::filesystem::remove_all(path, ec);
        if (!std::filesystem::create_directory(path, ec)) {
            Fail("cannot make a scratch directory: ", path.string());
        }
        return path.string();
    }();
    // Registered once `dir` exists, so that it runs before `dir` is destroyed.
    static const bool removedAtExit = std::atexit(RemoveScratch) == 0;
    static_cast<void>(removedAtExit);
    return dir;
}

namespace {

void RemoveScratch() {
    std::error_code ec;
    std::filesystem::remove_all(ScratchDir(), ec);
}

}  // namespace

void WriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The flush brings out buffered write errors, and a failed open shows up here too, since the
    // stream stays in its failed state.
    if (!out.flush()) {
        Fail("cannot write the scratch file ", path);
    }
}

void Fail(std::string_view what, std::string_view detail) {
    // Views need not end in a null character, so the lengths are passed along.
    std::fprintf(stderr, "\n==fuzz== property broken: %.*s%.*s\n", static_cast<int>(what.size()), what.data(),
                 static_cast<int>(detail.size()), detail.data());
    std::abort();
}

}  // namespace canopy::fuzz
