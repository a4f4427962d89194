#pragma once
// For a forked test child: replaces the process with argv[0] run with argv, or exits with 127 (the
// shell's "command not found") when that cannot start.

#include <unistd.h>

#include <string>
#include <vector>

namespace canopy::testing {

[[noreturn]] inline void ExecArgv(std::vector<std::string>& argv) {
    std::vector<char*> raw;
    for (std::string& a : argv) {
        raw.push_back(a.data());
    }
    raw.push_back(nullptr);
    ::execv(raw[0], raw.data());
    ::_exit(127);
}

}  // namespace canopy::testing
