#pragma once
// Font: a TrueType font rasterised once into a glyph atlas (Latin-1, at a fixed pixel height) and
// laid out at any size by scaling the baked glyphs and the font's own metrics. The atlas is a
// white texture whose alpha is the glyph coverage, so a label tints it with its colour. Each glyph
// is baked twice: as drawn, and grown by a soft edge of kOutlineSize baked pixels, which a label
// draws under its text in the outline colour so that it reads over any background.
//
// A font that cannot be read logs one clear error and stays empty: labels then draw nothing and the
// rest of the UI runs as before. A file is checked (FontFileCheck) before stb_truetype reads it,
// so a damaged one is refused, saying what is wrong, rather than read out of bounds.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/math/rect.h"

namespace canopy {

class Texture2D;

class Font {
public:
    // DejaVu Sans, shipped in the content folder (with its licence beside it)...
    static constexpr const char* kContentPath = "fonts/DejaVuSans.ttf";
    // ... and from Debian's fonts-dejavu-core, where the content's cannot be used.
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr float kBakedSize = 48.0f;
    static constexpr int kFirstChar = 32;
    static constexpr int kCharCount = 224;  // 32..255
    // How far the outline reaches beyond the glyph's edge, in baked pixels: a tenth of the size.
    static constexpr float kOutlineSize = 5.0f;

    struct Glyph {
        Rect uv;            // in the atlas, v up
        float xOffset = 0;  // from the pen to the glyph's left edge, baked pixels
        float yTop = 0;     // from the baseline up to the glyph's top edge, baked pixels
        float width = 0;    // baked pixels
        float height = 0;
        float advance = 0;
        Rect outlineUv;  // the grown glyph: the same box with kOutlineMargin baked pixels around it
    };
    // The margin around a glyph's box that its grown copy covers (the soft edge fades out in it).
    static constexpr float kOutlineMargin = kOutlineSize + 1.0f;

    // A font baked but not yet a texture: made without the engine (no objects, nothing logged, no
    // engine state read: the content folder is given), so that a start can bake on a thread of its
    // own while its window opens. Adopt makes it the font.
    struct Baked {
        std::vector<std::uint8_t> rgba;  // the atlas, bottom row first; empty: the font failed
        std::array<Glyph, kCharCount> glyphs{};
        float ascent = 0.0f;
        float lineHeight = 0.0f;
        std::vector<std::pair<LogLevel, std::string>> messages;  // what loading it would log
    };
    [[nodiscard]] static Baked BakeFile(const std::string& path);
    [[nodiscard]] static Baked BakeFromMemory(std::span<const unsigned char> bytes, const std::string& name);
    [[nodiscard]] static Baked BakeDefault(const std::string& contentRoot);
    // Logs the bake's messages and takes its atlas and glyphs; false when it failed.
    bool Adopt(Baked baked);

    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Reads and bakes the file; false (and an error naming the file and what is wrong) when it
    // cannot. A regular file of at most FontFileCheck::kMaxFileBytes only.
    bool Load(const std::string& path);
    // Bakes a font from its bytes; `name` stands for it in messages.
    bool LoadFromMemory(std::span<const unsigned char> bytes, const std::string& name);
    // The content folder's font, else the system's; false (and the reasons) when neither serves.
    bool LoadDefault();
    [[nodiscard]] bool loaded() const { return atlas_ != nullptr; }
    [[nodiscard]] const Texture2D* atlas() const { return atlas_.get(); }

    // Metrics at a pixel size: the distance from the top of a line to its baseline, and from one
    // baseline to the next.
    [[nodiscard]] float Ascent(float size) const { return ascent_ * size / kBakedSize; }
    [[nodiscard]] float LineHeight(float size) const { return lineHeight_ * size / kBakedSize; }
    // Characters outside the atlas show as '?'.
    [[nodiscard]] const Glyph& GlyphFor(char32_t c) const;
    [[nodiscard]] float Advance(char32_t c, float size) const {
        return GlyphFor(c).advance * size / kBakedSize;
    }

    // The next code point of UTF-8 text at `i`, advancing `i`; a malformed byte reads as '?'.
    static char32_t NextCodePoint(std::string_view text, std::size_t& i);

private:
    std::unique_ptr<Texture2D> atlas_;
    std::array<Glyph, kCharCount> glyphs_{};
    float ascent_ = 0.0f;      // baked pixels
    float lineHeight_ = 0.0f;  // baked pixels
};

}  // namespace canopy
