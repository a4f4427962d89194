#pragma once
// GlProgramCache: linked shader programs as the driver's own binaries, kept in one file of the data
// folder so that a later start skips compiling them. Nothing in the file is trusted: it is read
// only as a regular file (never through a link, never larger than a bound), and used only when
// its format mark, its driver (vendor, renderer, version) and each entry's length all match; the
// driver itself then checks each binary, and a binary it refuses is compiled from source again.
// A file that cannot be parsed is set aside (NAME.bad) before a new one is written over it; one of
// another driver is simply replaced.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace canopy::gl {

class GlProgramCache {
public:
    struct Binary {
        std::uint32_t format = 0;
        std::string bytes;
    };

    // `path` empty: no file, nothing kept.
    GlProgramCache(std::string path, std::string driver);

    // Reads the file, if there is one of ours for this driver. Reasons for not using it are logged.
    void Load();
    // Writes the file if an entry was added or dropped since Load; false when it could not be.
    bool Save();

    [[nodiscard]] const Binary* Find(std::uint64_t key) const;
    void Put(std::uint64_t key, Binary binary);
    void Drop(std::uint64_t key);
    [[nodiscard]] std::size_t size() const { return entries_.size(); }

    // The file's bytes for these entries, and the entries back from them (false: not our file, or
    // damaged: `damaged` says which). Exposed for the tests.
    [[nodiscard]] std::string Serialize() const;
    bool Parse(std::string_view bytes, bool& damaged);

    // The key of a program: its two sources, preambles included.
    [[nodiscard]] static std::uint64_t Key(std::string_view vertex, std::string_view fragment);

    static constexpr std::uintmax_t kMostFileBytes = 16u << 20;

private:
    std::string path_;
    std::string driver_;
    std::unordered_map<std::uint64_t, Binary> entries_;
    bool dirty_ = false;
    bool damaged_ = false;  // the file on disk is to be set aside before it is replaced
    bool writable_ = true;  // false: something not ours stands at the path
};

}  // namespace canopy::gl
