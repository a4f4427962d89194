#pragma once
// GlProgram: one shader program compiled from a source shared by desktop GL 3.3 and GL ES 3.0.
// The source has no #version line; Build puts "#version 330 core" or "#version 300 es" (with
// default precisions) in front, chosen at run time.

#include <string>
#include <string_view>

namespace canopy::gl {

class GlProgramCache;

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // The version line (and precision) for the context in use.
    [[nodiscard]] static std::string Preamble(bool es, bool fragment);

    // Compiles and links; false with the driver's log in `error` on failure. With a cache, and a
    // driver that hands out program binaries, a binary cached for these sources is tried first
    // (and dropped if the driver refuses it), and a program compiled here is put in the cache.
    bool Build(bool es, std::string_view vertex, std::string_view fragment, std::string& error,
               GlProgramCache* cache = nullptr);
    // Whether the last Build took its program from the cache.
    [[nodiscard]] bool fromCache() const { return fromCache_; }
    // Whether the current context can save and load program binaries at all.
    [[nodiscard]] static bool BinariesSupported();
    [[nodiscard]] unsigned id() const { return id_; }
    [[nodiscard]] int Uniform(const char* name) const;
    void Use() const;
    void Release();

private:
    unsigned id_ = 0;
    bool fromCache_ = false;
};

}  // namespace canopy::gl
