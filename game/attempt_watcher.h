#pragma once
// AttemptWatcher: tells the attempts of a run from what is on screen, whoever plays (the bot, a
// replayed recording, a player): an attempt starts with the touch that begins while the runner
// waits at the start of a level, and ends when the win or fail screen is up. A level that ends
// before any start (its finish line or a lose volume at the start) is an attempt of no frames,
// as the autoplay bot reports it.

#include "game/autoplay_run.h"

// Whether the runner waits for the start tap: the in-game screen up, the runner standing at the
// start and no screen in transition.
[[nodiscard]] bool WaitsForStartTap();

class AttemptWatcher {
public:
    // Call before each frame.
    void BeforeFrame();
    // Call after each frame: true when an attempt ended in it, with its result in `out`.
    bool AfterFrame(AttemptResult& out);

private:
    bool waiting_ = false;  // before the frame now running
    bool running_ = false;
    double timeBefore_ = 0.0;
    double started_ = 0.0;
    int level_ = 0;
    bool endShown_ = false;  // an end screen was up after the last frame
    AttemptResult current_;
};
