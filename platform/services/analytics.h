#pragma once
// Analytics: level trackers that report progression events. Each event is appended as one JSON line
// to "analytics.jsonl" in the persistent data directory and logged at information level:
//
//   {"event":"ProgressionStart","level":3,"time":12.5}
//   {"event":"PostTime","level":3,"time":40.0,"seconds":27.5}
//
// "time" is real time since start-up; PostTime's "seconds" is the real time since the level's
// latest ProgressionStart (0 when it never started). A tracker that cannot write warns once and
// keeps the game running. The file is opened without following a link or blocking on a FIFO; a
// file that would pass kRotateBytes becomes "analytics.jsonl.1" (the one older file kept) first.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/engine_module.h"

namespace canopy {

class LevelTracker {
public:
    explicit LevelTracker(int level) : level_(level) {}

    [[nodiscard]] int level() const { return level_; }
    void ProgressionStart();
    void ProgressionComplete();
    void ProgressionFailed();
    void PostTime();

private:
    void Report(std::string_view event, double seconds, bool withSeconds);
    int level_;
    double startedAt_ = -1.0;
};

class Analytics final : public EngineModule {
public:
    static constexpr const char* kFileName = "analytics.jsonl";

    // Trackers kept at once. A long run plays ever higher level numbers; keeping one tracker per
    // number ever played would make memory grow with the levels played.
    static constexpr std::size_t kMaxTrackers = 64;

    // About 16,000 events a file: a long run keeps two files of this size at most.
    static constexpr std::size_t kRotateBytes = std::size_t{1} << 20;

    // The tracker of a level number, created on first use. Once kMaxTrackers are kept, making a
    // new one drops the tracker of the lowest level number (the one played longest ago), so a
    // reference stays valid until that many other level numbers have been asked for.
    [[nodiscard]] static LevelTracker& GetLevel(int levelNumber);
    [[nodiscard]] static std::string FilePath();

    // For LevelTracker: appends one line; false (after one warning) when it cannot.
    bool Append(std::string_view line);

private:
    friend class LevelTracker;
    static void RotateIfFull(const std::string& path, std::size_t adding);
    // Appends `line`, which ends with its newline.
    bool AppendLine(std::string_view line);

    std::map<int, std::unique_ptr<LevelTracker>> trackers_;
    bool warned_ = false;
    // Kept from one event to the next, so that reporting one allocates nothing: the file's path
    // (made again only when the data folder changes) and the line being written.
    std::string folder_;
    std::string path_;
    std::string line_;
};

}  // namespace canopy
