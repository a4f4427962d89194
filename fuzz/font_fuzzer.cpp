// A font file as the UI reads it: the check before stb_truetype, then the bake. Whatever the check
// lets through bakes without reading outside the file (AddressSanitizer watches stb_truetype's
// reads), and a refusal leaves the font empty with a reason.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/support/fuzz_support.h"
#include "platform/render/texture_2d.h"
#include "platform/ui/font.h"
#include "platform/ui/font_file_check.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    canopy::fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const unsigned char> bytes(data, size);
    const canopy::FontFileCheck check = canopy::CheckFontFile(
        bytes, static_cast<char32_t>(canopy::Font::kFirstChar), canopy::Font::kCharCount);
    if (!check.ok && check.error.empty()) {
        canopy::fuzz::Fail("a refused font without a reason");
    }
    canopy::Font font;
    const bool loaded = font.LoadFromMemory(bytes, "fuzz input");
    if (loaded != font.loaded()) {
        canopy::fuzz::Fail("Load's answer and the font's state disagree");
    }
    if (loaded && !check.ok) {
        canopy::fuzz::Fail("a font the check refused was baked", check.error);
    }
    if (!loaded) {
        return 0;
    }
    if (!font.atlas() || font.atlas()->width() <= 0) {
        canopy::fuzz::Fail("a baked font without its atlas");
    }
    for (int c = canopy::Font::kFirstChar; c < canopy::Font::kFirstChar + canopy::Font::kCharCount; ++c) {
        const canopy::Font::Glyph& g = font.GlyphFor(static_cast<char32_t>(c));
        if (!std::isfinite(g.advance) || !std::isfinite(g.width) || g.width < 0 || g.height < 0) {
            canopy::fuzz::Fail("a baked glyph with impossible metrics");
        }
    }
    if (!std::isfinite(font.Ascent(48.0f)) || !std::isfinite(font.LineHeight(48.0f))) {
        canopy::fuzz::Fail("a baked font with impossible line metrics");
    }
    return 0;
}
