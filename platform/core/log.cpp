/*
 * Sends each message to a stderr logger and to the open captures, all held in one state made on
 * first use. The formatting templates ask Wanted first, then build the text in FormatBuffer and
 * pass Write a view of it. Captures add their own address when constructed and take it out when
 * destroyed.
 */
#include "platform/core/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>

namespace canopy {
namespace {

struct LogState {
    std::shared_ptr<spdlog::logger> console;
    std::vector<LogCapture*> captures;
    bool consoleEnabled = true;

    LogState() {
        console = std::make_shared<spdlog::logger>("canopy",
                                                   std::make_shared<spdlog::sinks::stderr_color_sink_st>());
        console->set_pattern("[%l] %v");
        console->set_level(spdlog::level::info);
    }
};

LogState& State() {
    static LogState state;
    return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return spdlog::level::info;
        case LogLevel::Warning:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
    }
    // A value outside the enum counts as an error.
    return spdlog::level::err;
}

}  // namespace

namespace Log {

void Write(LogLevel level, std::string_view message) {
    LogState& state = State();
    if (state.consoleEnabled) {
        state.console->log(ToSpd(level), message);
    }
    for (LogCapture* capture : state.captures) {
        // The text is copied because the view may point into FormatBuffer, which the next
        // formatted message overwrites.
        capture->entries_.push_back({level, std::string(message)});
    }
}

bool Wanted(LogLevel level) {
    const LogState& state = State();
    // An open capture wants every level, since Write does not filter for captures; with none, Info
    // under a console level of Warning is dropped before formatting.
    return !state.captures.empty() || (state.consoleEnabled && state.console->should_log(ToSpd(level)));
}

fmt::memory_buffer& detail::FormatBuffer() {
    thread_local fmt::memory_buffer buffer;
    return buffer;
}

void SetConsoleLevel(LogLevel level) {
    State().console->set_level(ToSpd(level));
}

void SetConsoleEnabled(bool enabled) {
    State().consoleEnabled = enabled;
}

}  // namespace Log

LogCapture::LogCapture() {
    State().captures.push_back(this);
}

LogCapture::~LogCapture() {
    auto& captures = State().captures;
    // Removal is by address, so captures may close in any order.
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
        // An empty `text` is found in every message, leaving only the level to decide.
        return e.level == level && e.message.find(text) != std::string::npos;
    });
}

int LogCapture::Count(LogLevel level) const {
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.level == level; }));
}

}  // namespace canopy
