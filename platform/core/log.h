#pragma once
// The engine's log: three levels, spdlog underneath, and a capture that tests can read.

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace canopy {

enum class LogLevel { Info, Warning, Error };

namespace Log {

void Write(LogLevel level, std::string_view message);
inline void Info(std::string_view message) {
    Write(LogLevel::Info, message);
}
inline void Warning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
inline void Error(std::string_view message) {
    Write(LogLevel::Error, message);
}

template <class... Args>
void Info(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void Warning(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void Error(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
}

// The lowest level printed on the console (the captures below see every level regardless).
void SetConsoleLevel(LogLevel level);
// Silences the console entirely, e.g. for test runs; captures still see everything.
void SetConsoleEnabled(bool enabled);

}  // namespace Log

struct LogEntry {
    LogLevel level;
    std::string message;
};

// Records every message written while it exists. Captures nest; each sees all messages.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] const std::vector<LogEntry>& entries() const { return entries_; }
    // True when some entry of this level contains `text`.
    [[nodiscard]] bool Contains(LogLevel level, std::string_view text) const;
    [[nodiscard]] int Count(LogLevel level) const;
    void Clear() { entries_.clear(); }

private:
    friend void Log::Write(LogLevel, std::string_view);
    std::vector<LogEntry> entries_;
};

}  // namespace canopy
