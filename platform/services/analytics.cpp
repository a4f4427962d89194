#include "platform/services/analytics.h"

#include <fmt/format.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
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

bool Analytics::Append(std::string_view line) {
    std::string text(line);
    text += '\n';
    return AppendLine(text);
}

bool Analytics::AppendLine(std::string_view line) {
    const std::string& folder = Application::persistentDataPath();
    if (path_.empty() || folder != folder_) {
        folder_ = folder;
        path_ = FilePath();
    }
    std::error_code ec;
    // The folder is made only when it is not there (making it is costly, and allocates).
    struct stat st {};
    const bool present = ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    if (!present && !FileSystem::EnsureDirectory(folder)) {
        ec = std::make_error_code(std::errc::not_a_directory);
    } else {
        RotateIfFull(path_, line.size());
        ec = FileSystem::AppendToRegularFile(path_, line);
    }
    if (ec && !warned_) {
        warned_ = true;
        Log::Warning("[Analytics] cannot write {}: {}; analytics events are only logged from now on", path_,
                     ec.message());
    }
    return !ec;
}

namespace {
// A number as the JSON writer writes it: the shortest form that reads back the same, with ".0"
// on a whole number; a value JSON cannot hold is null.
void AppendJsonNumber(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    const std::size_t start = out.size();
    fmt::format_to(std::back_inserter(out), "{}", v);
    if (out.find_first_of(".e", start) == std::string::npos) {
        out += ".0";
    }
}
}  // namespace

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
    // Written straight into the module's kept line: the events are our own names, which need no
    // escaping.
    Analytics& analytics = Engine::Current().Module<Analytics>();
    std::string& line = analytics.line_;
    line.clear();
    fmt::format_to(std::back_inserter(line), R"({{"event":"{}","level":{},"time":)", event, level_);
    AppendJsonNumber(line, Time::realtimeSinceStartupAsDouble());
    if (withSeconds) {
        line += R"(,"seconds":)";
        AppendJsonNumber(line, seconds);
    }
    line += "}";
    Log::Info("[Analytics] {}", std::string_view(line));
    line += '\n';
    analytics.AppendLine(line);
}

}  // namespace canopy
