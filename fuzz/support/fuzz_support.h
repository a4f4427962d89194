#pragma once
// What every fuzz target shares: a quiet log, a scratch directory, and a way to report a broken
// property so that libFuzzer keeps the input.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace canopy::fuzz {

// Silences the console: a loader logs an error for nearly every input, and printing them would
// cost more than the loading itself.
void Quiet();

// The input as text.
[[nodiscard]] inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A private directory for the process (in memory when /dev/shm exists), removed at exit.
[[nodiscard]] const std::string& ScratchDir();

// Writes `bytes` to `path`, replacing it; aborts when it cannot (the harness is broken, not the input).
void WriteFile(const std::string& path, std::string_view bytes);

// Prints what broke and aborts: libFuzzer reports a crash and keeps the input.
[[noreturn]] void Fail(std::string_view what, std::string_view detail = {});

}  // namespace canopy::fuzz
