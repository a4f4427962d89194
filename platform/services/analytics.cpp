#include "platform/services/analytics.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <system_error>

#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/file_system.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace canopy {

LevelTracker& Analytics::GetLevel(int levelNumber) {
    Analytics& a = Engine::Current().Module<Analytics>();
    if (const auto found = a.trackers_.find(levelNumber); found != a.trackers_.end()) {
        return *found->second;
    }
    if (a.trackers_.size() >= kMaxTrackers) {
        a.trackers_.erase(a.trackers_.begin());
    }
    auto& slot = a.trackers_[levelNumber];
    slot = std::make_unique<LevelTracker>(levelNumber);
    return *slot;
}

std::string Analytics::FilePath() {
    return FileSystem::Join(Application::persistentDataPath(), kFileName);
}

void Analytics::RotateIfFull(const std::string& path, std::size_t adding) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::uintmax_t>(st.st_size) + adding <= kRotateBytes) {
        return;
    }
    // One older file is kept, and only a regular file (or nothing) of ours is replaced by it.
    const std::string older = path + ".1";
    struct stat olderSt {};
    if (::lstat(older.c_str(), &olderSt) == 0 && !S_ISREG(olderSt.st_mode)) {
        return;
    }
    ::rename(path.c_str(), older.c_str());
}

bool Analytics::Append(const std::string& line) {
    const std::string path = FilePath();
    std::error_code ec;
    if (!FileSystem::EnsureDirectory(Application::persistentDataPath())) {
        ec = std::make_error_code(std::errc::not_a_directory);
    } else {
        RotateIfFull(path, line.size() + 1);
        std::string text = line;
        text += '\n';
        ec = FileSystem::AppendToRegularFile(path, text);
    }
    if (ec && !warned_) {
        warned_ = true;
        Log::Warning("[Analytics] cannot write {}: {}; analytics events are only logged from now on", path,
                     ec.message());
    }
    return !ec;
}

void LevelTracker::ProgressionStart() {
    startedAt_ = Time::realtimeSinceStartupAsDouble();
    Report("ProgressionStart", 0.0, false);
}

void LevelTracker::ProgressionComplete() {
    Report("ProgressionComplete", 0.0, false);
}

void LevelTracker::ProgressionFailed() {
    Report("ProgressionFailed", 0.0, false);
}

void LevelTracker::PostTime() {
    const double now = Time::realtimeSinceStartupAsDouble();
    Report("PostTime", startedAt_ < 0.0 ? 0.0 : now - startedAt_, true);
}

void LevelTracker::Report(std::string_view event, double seconds, bool withSeconds) {
    nlohmann::ordered_json j;
    j["event"] = event;
    j["level"] = level_;
    j["time"] = Time::realtimeSinceStartupAsDouble();
    if (withSeconds) {
        j["seconds"] = seconds;
    }
    const std::string line = j.dump();
    Log::Info("[Analytics] {}", line);
    Engine::Current().Module<Analytics>().Append(line);
}

}  // namespace canopy
