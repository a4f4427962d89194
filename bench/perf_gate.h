#pragma once
// Profiles of the timed part alone: run under `perf record --delay=-1 --control=fd:CTL,ACK` with
// CANOPY_PERF_CTL=CTL,ACK (the descriptors perf listens and answers on), and each benchmark that
// opens a PerfGate around its timed span switches perf's sampling on for that span and off after,
// so the untimed building around it stays out of the profile. Without the variable it does nothing.

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace canopy::bench {

class PerfGate {
public:
    PerfGate() {
        if (Fds().ctl >= 0) {
            Send("enable\n");
        }
    }
    ~PerfGate() {
        if (Fds().ctl >= 0) {
            Send("disable\n");
        }
    }
    PerfGate(const PerfGate&) = delete;
    PerfGate& operator=(const PerfGate&) = delete;

private:
    struct Descriptors {
        int ctl = -1;
        int ack = -1;
    };
    static const Descriptors& Fds() {
        static const Descriptors fds = [] {
            Descriptors d;
            if (const char* v = std::getenv("CANOPY_PERF_CTL")) {
                if (std::sscanf(v, "%d,%d", &d.ctl, &d.ack) != 2) {
                    d = {};
                }
            }
            return d;
        }();
        return fds;
    }
    static void Send(const char* command) {
        std::size_t n = 0;
        while (command[n] != '\0') {
            ++n;
        }
        if (write(Fds().ctl, command, n) < 0) {
            static bool told = false;
            if (!std::exchange(told, true)) {
                std::fprintf(stderr, "CANOPY_PERF_CTL: cannot write to descriptor %d\n", Fds().ctl);
            }
            return;
        }
        // Waits for perf's answer, a second at most: a descriptor nobody answers on costs a second
        // a span, not a hang.
        pollfd answer{Fds().ack, POLLIN, 0};
        if (poll(&answer, 1, 1000) == 1) {
            char ack[8];
            [[maybe_unused]] const ssize_t got = read(Fds().ack, ack, sizeof ack);
        }
    }
};

}  // namespace canopy::bench
