#include "fuzz/support/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/log.h"

namespace canopy::fuzz {

void Quiet() {
    Log::SetConsoleEnabled(false);
}

const std::string& ScratchDir() {
    static const std::string dir = [] {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "canopy-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            Fail("cannot make a scratch directory under ", base.string());
        }
        return pattern;
    }();
    static const bool cleanup = [] {
        return std::atexit([] {
                   std::error_code ec;
                   std::filesystem::remove_all(dir, ec);
               }) == 0;
    }();
    static_cast<void>(cleanup);
    return dir;
}

void WriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        Fail("cannot write the scratch file ", path);
    }
}

void Fail(std::string_view what, std::string_view detail) {
    std::fprintf(stderr, "\n==fuzz== property broken: %.*s%.*s\n", static_cast<int>(what.size()), what.data(),
                 static_cast<int>(detail.size()), detail.data());
    std::abort();
}

}  // namespace canopy::fuzz
