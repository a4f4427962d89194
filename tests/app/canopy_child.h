#pragma once
// The real executable as a child process: its exit status, its standard output and error apart,
// and optionally a signal sent to it after a delay (the test's own clock, not the game's).
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/canopy_app.h"
#include "tests/support/exec_argv.h"

#ifdef CANOPY_HAS_APP

namespace canopy::testing {

struct CanopyRun {
    int status = -1;  // the exit status, or -signal when a signal ended it
    std::string out;
    std::string err;
    std::chrono::milliseconds took{0};
};

struct CanopyRunOptions {
    std::optional<std::chrono::microseconds> signalAfter;  // from the start of the child...
    int signal = SIGTERM;
    // ... or from its first word on its standard error, which proves it is past start-up (a
    // signal before main meets no handler, and a loaded machine can take long to get there).
    bool afterFirstOutput = false;
    std::vector<std::pair<std::string, std::string>> env;  // set in the child only
};

inline CanopyRun RunCanopy(const std::vector<std::string>& args, const CanopyRunOptions& options = {}) {
    int out[2];
    int err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {};
    }
    std::vector<std::string> argv{CanopyApp()};
    argv.insert(argv.end(), args.begin(), args.end());
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        for (const int fd : {out[0], out[1], err[0], err[1]}) {
            ::close(fd);
        }
        for (const auto& [name, value] : options.env) {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
        ExecArgv(argv);
    }
    ::close(out[1]);
    ::close(err[1]);
    CanopyRun run;
    // Both pipes are read as the child writes, so that neither fills while the signal waits.
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* into[2] = {&run.out, &run.err};
    bool signalled = !options.signalAfter;
    std::optional<std::chrono::steady_clock::time_point> clockStart;
    if (!options.afterFirstOutput) {
        clockStart = start;
    }
    int open = 2;
    while (open > 0) {
        int timeout = -1;
        if (!signalled && clockStart) {
            const auto due = *clockStart + *options.signalAfter;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(due - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                ::kill(pid, options.signal);
                signalled = true;
            } else {
                timeout = static_cast<int>(left.count());
            }
        }
        if (::poll(fds, 2, timeout) < 0) {
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) {
                continue;
            }
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                into[i]->append(buffer, static_cast<std::size_t>(n));
                if (i == 1 && !clockStart) {
                    clockStart = std::chrono::steady_clock::now();
                }
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return run;
}

}  // namespace canopy::testing

#endif  // CANOPY_HAS_APP
