#include "app/stop_signals.h"

#include <signal.h>

#include <csignal>

namespace {

volatile std::sig_atomic_t g_signal = 0;

extern "C" void OnStopSignal(int signal) {
    if (g_signal == 0) {
        g_signal = signal;
    }
}

void Handle(int signal) {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted reads and writes go on; the handler is reset after it runs, so that a second
    // signal has its default effect.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(signal, &action, nullptr);
}

}  // namespace

namespace StopSignals {

void Install() {
    Handle(SIGTERM);
    Handle(SIGINT);
}

bool Requested() {
    return g_signal != 0;
}

int ExitStatus(int normal) {
    if (normal != 0) {
        return normal;  // a failure is told as such, whatever stopped the run
    }
    switch (g_signal) {
        case SIGTERM:
            return 0;
        case SIGINT:
            return 128 + SIGINT;
        default:
            return normal;
    }
}

}  // namespace StopSignals
