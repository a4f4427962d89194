#include "platform/ui/font.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include "platform/core/log.h"
#include "platform/render/texture_2d.h"

namespace canopy {
namespace {
constexpr int kAtlasWidth = 1024;
constexpr int kAtlasHeight = 512;
}  // namespace

Font::Font() = default;
Font::~Font() = default;

bool Font::Load(const std::string& path) {
    atlas_.reset();
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (!in.good() && !in.eof()) {
        data.clear();
    }
    if (data.empty() ||
        stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)) == 0) {
        Log::Error("UI: cannot read the font file {} (install fonts-dejavu-core); text will not be drawn",
                   path);
        return false;
    }
    std::vector<unsigned char> bitmap(static_cast<std::size_t>(kAtlasWidth) * kAtlasHeight);
    std::array<stbtt_bakedchar, kCharCount> baked{};
    const int rows = stbtt_BakeFontBitmap(data.data(), 0, kBakedSize, bitmap.data(), kAtlasWidth,
                                          kAtlasHeight, kFirstChar, kCharCount, baked.data());
    if (rows <= 0) {
        Log::Error("UI: the font file {} does not fit its glyph atlas; text will not be drawn", path);
        return false;
    }
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    const float scale = stbtt_ScaleForPixelHeight(&info, kBakedSize);
    ascent_ = static_cast<float>(ascent) * scale;
    lineHeight_ = static_cast<float>(ascent - descent + lineGap) * scale;

    for (int i = 0; i < kCharCount; ++i) {
        const stbtt_bakedchar& b = baked[static_cast<std::size_t>(i)];
        Glyph& g = glyphs_[static_cast<std::size_t>(i)];
        const float w = static_cast<float>(b.x1 - b.x0);
        const float h = static_cast<float>(b.y1 - b.y0);
        // The bitmap runs top-down, the texture bottom-up.
        g.uv = Rect(static_cast<float>(b.x0) / kAtlasWidth, 1.0f - static_cast<float>(b.y1) / kAtlasHeight,
                    w / kAtlasWidth, h / kAtlasHeight);
        g.xOffset = b.xoff;
        g.yTop = -b.yoff;
        g.width = w;
        g.height = h;
        g.advance = b.xadvance;
    }

    auto atlas = std::make_unique<Texture2D>(kAtlasWidth, kAtlasHeight, TextureFormat::RGBA32, false);
    std::vector<Color> pixels(bitmap.size());
    for (int y = 0; y < kAtlasHeight; ++y) {
        for (int x = 0; x < kAtlasWidth; ++x) {
            const unsigned char a = bitmap[static_cast<std::size_t>(y) * kAtlasWidth + x];
            pixels[static_cast<std::size_t>(kAtlasHeight - 1 - y) * kAtlasWidth + x] =
                Color{1.0f, 1.0f, 1.0f, static_cast<float>(a) / 255.0f};
        }
    }
    atlas->SetPixels(pixels);
    atlas->Apply(false);
    atlas->SetName("FontAtlas");
    atlas_ = std::move(atlas);
    return true;
}

const Font::Glyph& Font::GlyphFor(char32_t c) const {
    if (c < static_cast<char32_t>(kFirstChar) || c >= static_cast<char32_t>(kFirstChar + kCharCount)) {
        c = U'?';
    }
    return glyphs_[static_cast<std::size_t>(c - kFirstChar)];
}

char32_t Font::NextCodePoint(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    int extra = 0;
    char32_t cp = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        ++i;
        return U'?';
    }
    if (i + static_cast<std::size_t>(extra) >= text.size()) {  // cut short
        i = text.size();
        return U'?';
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char b = byte(i + static_cast<std::size_t>(k));
        if ((b & 0xC0) != 0x80) {
            i += static_cast<std::size_t>(k);
            return U'?';
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

}  // namespace canopy
