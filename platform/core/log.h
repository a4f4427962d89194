#pragma once
// The engine's log: three levels, spdlog underneath, and a capture that tests can read.

#include <fmt/format.h>

#include <iterator>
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

// Whether a message of this level goes anywhere: the console prints it or a capture is open.
[[nodiscard]] bool Wanted(LogLevel level);

namespace detail {
// The formatting buffer, kept from one message to the next (per thread).
fmt::memory_buffer& FormatBuffer();

// A message nobody takes is not formatted; one that is goes through the kept buffer, so a
// message no longer than the ones before allocates nothing.
template <class... Args>
void Format(LogLevel level, fmt::format_string<Args...> f, Args&&... args) {
    if (!Wanted(level)) {
        return;
    }
    fmt::memory_buffer& buffer = FormatBuffer();
    buffer.clear();
    fmt::format_to(std::back_inserter(buffer), f, std::forward<Args>(args)...);
    Write(level, std::string_view(buffer.data(), buffer.size()));
}
}  // namespace detail

template <class... Args>
void Info(fmt::format_string<Args...> f, Args&&... args) {
    detail::Format(LogLevel::Info, f, std::forward<Args>(args)...);
}
template <class... Args>
void Warning(fmt::format_string<Args...> f, Args&&... args) {
    detail::Format(LogLevel::Warning, f, std::forward<Args>(args)...);
}
template <class... Args>
void Error(fmt::format_string<Args...> f, Args&&... args) {
    detail::Format(LogLevel::Error, f, std::forward<Args>(args)...);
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
