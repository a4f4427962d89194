#pragma once
// Headless autoplay: plays attempts of the real game (scene 0 and everything it builds) with the
// autoplay bot, through real restarts, and reports one line per attempt.

#include <cstdint>
#include <functional>
#include <string>

#include "game/autoplay_bot.h"
#include "game/autoplay_steps.h"

namespace canopy {
class Engine;
class ScriptedTouchSource;
}  // namespace canopy

struct AttemptResult {
    int level = 0;  // the level number the player saw
    bool won = false;
    double gameSeconds = 0.0;  // from the start tap to the win or fail screen
    std::int64_t frames = 0;
};

struct AutoplayRunOptions {
    AutoplayBot::Mode mode = AutoplayBot::Mode::Right;
    int attempts = 1;
    double frameSeconds = 1.0 / 60.0;
    double attemptLimitSeconds = 300.0;  // game seconds before an attempt counts as stuck
    // The source the bot plays through; null: the engine's, when it is a scripted one, else a new one.
    canopy::ScriptedTouchSource* touches = nullptr;
    // Runs one frame; empty: engine.Frame(frameSeconds). A recording or hashing run passes its own.
    std::function<void()> runFrame;
    // Asked after every frame (an attempt that ended in it reported first): true ends the run
    // there, as a stop signal or a closed window asks. Empty: never.
    std::function<bool()> stopRequested;
};

// The line printed for an attempt, e.g. "level 3: won in 27.40 s of game time, 1644 frames".
[[nodiscard]] std::string DescribeAttempt(const AttemptResult& result);

// Plays `options.attempts` attempts on `engine`, whose scene 0 must already be loading, calling
// `report` after each. The engine must use a scripted touch source: when it does not, one is
// installed for the run, and the source it replaces is kept alive and put back when the run ends
// (the app's window holds a reference to its own). A level that ends before the start tap (a
// finish line or a lose volume at the start) is its attempt, reported with no frames of play.
// Returns false when an attempt got stuck (no win or fail screen within the limit); a run ended
// by `stopRequested` returns true.
bool RunAutoplay(canopy::Engine& engine, const AutoplayRunOptions& options,
                 const std::function<void(const AttemptResult&)>& report);

// The same run as RunAutoplay, one frame at a time: each Next() that returns true asks for one
// frame, which the caller runs (options.runFrame, or engine.Frame(options.frameSeconds)).
AutoplaySteps PlayAutoplay(AutoplayRunOptions options, std::function<void(const AttemptResult&)> report);

// The executable's --autoplay one frame at a time (see PlayAutoplay): prints one line per attempt;
// Result() false when an attempt got stuck.
AutoplaySteps StartAutoplayCommand(bool wrong, int attempts, AutoplayRunOptions base = {});

// The executable's --autoplay: plays `attempts` attempts and prints one line per attempt on the
// standard output. Returns the exit status: 0 when every attempt ran to its win or fail screen.
// `base` carries the touch source and frame hook of a recording or hashing run.
int RunAutoplayCommand(canopy::Engine& engine, bool wrong, int attempts, AutoplayRunOptions base = {});
