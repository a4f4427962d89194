#pragma once
// CheckFontFile: whether a TrueType file can be handed to stb_truetype to bake a glyph atlas.
// stb_truetype trusts its input: it reads wherever the file's offsets point and recurses wherever
// its composite glyphs lead, so a damaged file makes it read outside the buffer or loop forever.
// This check walks every place that stb reads to bake the atlas's code points (the table
// directory, head, hhea, maxp, hmtx, loca, the cmap subtable it chooses, and each glyph it draws
// with their components) and refuses the file, saying where and what is wrong, when any of them
// lies outside the file or breaks what stb assumes (a supported cmap format, components placed by
// offset, a glyph's points inside its box).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace canopy {

struct FontFileCheck {
    // Larger files are refused before they are read: DejaVu Sans is some 750 KB, the largest
    // common fonts a few MB.
    static constexpr std::size_t kMaxFileBytes = 32u << 20;
    // How deep composite glyphs may nest (fonts use one or two levels).
    static constexpr int kMaxComponentDepth = 8;
    // The most outline points one glyph may draw, its components' included.
    static constexpr std::int64_t kMaxGlyphPoints = 1 << 20;

    bool ok = false;
    std::string error;  // why not, when !ok: the table or glyph and what is wrong there
    int fontStart = 0;  // where the font's table directory begins (past a collection's header)
};

// Checks `data` for the code points [first, first + count) that will be baked, plus the glyph
// that stands in for missing ones.
[[nodiscard]] FontFileCheck CheckFontFile(std::span<const unsigned char> data, char32_t first, int count);

}  // namespace canopy
