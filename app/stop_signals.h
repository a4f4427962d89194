#pragma once
// Stop signals: SIGTERM and SIGINT ask the game to stop at the end of the frame it is in, so that
// it ends as a finished run does (the recording written, the closing lines printed). The handler
// only notes the signal; the loops ask StopRequested() between frames. A second signal of the same
// kind ends the process at once, for a game that no longer reaches the end of a frame.

namespace StopSignals {

// Installs the handlers; call first thing in main, before any library installs its own.
void Install();
// A stop signal has come.
[[nodiscard]] bool Requested();
// The exit status of a run that a signal stopped: 0 for SIGTERM (asked to end), 130 for SIGINT
// (interrupted, as shells report it); `normal` when none came or when the run failed anyway
// (`normal` not 0).
[[nodiscard]] int ExitStatus(int normal);

}  // namespace StopSignals
