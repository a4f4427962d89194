#pragma once
// RunSession: what a headless run does around its frames: recording its touches (--record),
// playing a recording back (--replay) and hashing its frames (--digest).
//
//   RunSession session(options);
//   if (!session.Open()) return 1;      // before the first frame, content root set
//   SceneManager::LoadScene(0);
//   session.RunFrame(engine);           // every frame of the run goes through RunFrame
//   ... RunAutoplay with session hooks, or session.Replay(engine, report) ...
//   return session.Close(print) ? 0 : 1;
//
// A replay feeds the recorded touch list of each frame to the scripted touch source, with the
// recorded seed and frame time, so the run is the recorded one frame for frame. It starts from the
// progress record the recording holds, in a private data directory made for it (removed at the
// end): the player's save, preferences and analytics are neither read nor written, unless
// `keepProgress` asks for the save it reaches to be written back. A recording of the old format,
// which holds no start, starts from a copy of the player's save, and says so.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "game/attempt_watcher.h"
#include "game/autoplay_run.h"
#include "game/run_digest.h"
#include "platform/input/touch_recording.h"
#include "platform/math/vector3.h"

namespace canopy {
class Engine;
class RecordingTouchSource;
class ScriptedTouchSource;
}  // namespace canopy

struct RunSessionOptions {
    std::string recordPath;  // write the run's touches here
    std::string replayPath;  // play this recording back
    bool digest = false;     // print the run's digest at the end
    std::int32_t seed = 1;   // the random seed of a run that is not a replay
    // Print the resident memory after kMemoryMark attempts and at the end (for soak runs).
    bool memoryReport = false;
    // A replay writes the save it reaches to the data directory (otherwise it leaves it as it is).
    bool keepProgress = false;
    // Asked after every frame: true ends the run there (a stop signal). Empty: never.
    std::function<bool()> stopRequested;
};

class RunSession {
public:
    using Print = std::function<void(const std::string&)>;

    explicit RunSession(RunSessionOptions options) : options_(std::move(options)) {}
    // Removes a replay's private data directory: destroy the session after the engine, which may
    // still write its preferences there as it shuts down.
    ~RunSession();
    RunSession(const RunSession&) = delete;
    RunSession& operator=(const RunSession&) = delete;

    // Reads and checks a replay and moves the engine's data directory to a private copy for it,
    // installs the touch source (a recorder around the scripted one when recording) and seeds the
    // random generator. Call after the content root is set and before the first frame. False, with
    // the reason logged, when the recording is refused: unreadable, damaged, made on other content
    // or claiming more frames than it can hold.
    [[nodiscard]] bool Open();
    // The exit status for a refused Open(): 2 for a recording claiming more frames than it can
    // hold (a bound on what a replay is asked to run), 1 for the others.
    [[nodiscard]] int RefusalStatus() const { return refusalStatus_; }

    [[nodiscard]] bool Replaying() const { return replay_.has_value(); }
    [[nodiscard]] double FrameSeconds() const;
    // The source the bot plays through (inside the recorder when recording).
    [[nodiscard]] canopy::ScriptedTouchSource& Touches() const { return *touches_; }

    // Runs one frame of the run: the replay's touches for it, the frame, the digest.
    void RunFrame(canopy::Engine& engine);
    // Hooks for RunAutoplay that run its frames through this session.
    [[nodiscard]] AutoplayRunOptions AutoplayOptions(canopy::Engine& engine);

    // Plays the rest of the recording, calling `report` for every attempt that ends, until its
    // last frame or a stop request.
    void Replay(canopy::Engine& engine, const std::function<void(const AttemptResult&)>& report);

    // Ends the run: writes the recording (and, with keepProgress, the replay's save), prints the
    // runner's final position and the digest. False (with the reason logged) when the recording or
    // the kept save cannot be written.
    [[nodiscard]] bool Close(const Print& print);

    static constexpr int kMemoryMark = 100;

    [[nodiscard]] const RunDigest& Digest() const { return digest_; }
    [[nodiscard]] std::int64_t FramesRun() const { return framesRun_; }
    // Where the runner was last seen (a restart's reload removes it for a frame or two).
    [[nodiscard]] std::optional<canopy::Vector3> LastPosition() const { return lastPosition_; }

private:
    void FeedReplayFrame();
    [[nodiscard]] bool UsePrivateDataDirectory();
    [[nodiscard]] bool StopRequested() const { return options_.stopRequested && options_.stopRequested(); }
    [[nodiscard]] bool KeepProgress();

    RunSessionOptions options_;
    std::optional<canopy::TouchRecording> replay_;
    std::size_t replayNext_ = 0;  // the first touch of the replay not fed yet
    std::string contentVersion_;
    int refusalStatus_ = 1;
    std::string playerDataDir_;               // the data directory a replay leaves alone
    std::string privateDataDir_;              // a replay's own, removed with the session
    std::string seededSave_;                  // the save the replay started from
    std::optional<std::string> startRecord_;  // what a recorded run started from, once the game read it
    canopy::ScriptedTouchSource* touches_ = nullptr;
    canopy::RecordingTouchSource* recorder_ = nullptr;
    AttemptWatcher watcher_;
    std::optional<AttemptResult> ended_;  // an attempt the last frame ended
    RunDigest digest_;
    std::int64_t framesRun_ = 0;
    std::optional<canopy::Vector3> lastPosition_;
    int attemptsEnded_ = 0;
    long residentAtMark_ = -1;  // KiB
    long heapAtMark_ = -1;      // KiB
    long totalAtMark_ = -1;     // KiB
};
