#include "platform/services/analytics.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>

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

bool Analytics::Append(const std::string& line) {
    const std::string path = FilePath();
    bool ok = FileSystem::EnsureDirectory(Application::persistentDataPath());
    if (ok) {
        std::ofstream out(path, std::ios::app | std::ios::binary);
        out << line << '\n';
        out.close();
        ok = static_cast<bool>(out);
    }
    if (!ok && !warned_) {
        warned_ = true;
        Log::Warning("[Analytics] cannot write {}: {}; analytics events are only logged from now on", path,
                     std::strerror(errno));
    }
    return ok;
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
