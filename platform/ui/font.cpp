/*
 * Bakes a TrueType font into a 1024 x 1024 atlas and hands out its glyphs. The static Bake
 * functions turn a file or its bytes into a Baked value, which carries pixels, glyph boxes,
 * metrics and messages; they build no texture, so they can run on another thread. BakeDefault goes
 * through BakeFile and that through BakeFromMemory, where the bytes are checked before
 * stb_truetype sees them. Adopt then logs the messages and builds the texture, after which
 * GlyphFor and the metrics describe the new font. An empty rgba marks a failed bake.
 */
#include "platform/ui/font.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include "platform/content/content.h"
#include "platform/core/file_system.h"
#include "platform/core/log.h"
#include "platform/render/texture_2d.h"
#include "platform/ui/font_file_check.h"

namespace canopy {
namespace {
constexpr int kAtlasWidth = 1024;
// The glyphs as drawn fill the lower half of the atlas's rows, their grown copies the upper half.
constexpr int kHalfHeight = 512;
constexpr int kAtlasHeight = kHalfHeight * 2;
// Six whole pixels. Packing leaves this much free along the atlas's edges, which GrowGlyph relies
// on when it reads and writes around a box.
constexpr int kMargin = static_cast<int>(Font::kOutlineMargin);

// Grows the coverage of one glyph box of `fill` into the same box of `outline`, kMargin around
// it included: a pixel's value is how far it lies inside kOutlineSize of the nearest inked pixel,
// with that pixel's partial coverage moving its edge, so the grown edge stays smooth.
void GrowGlyph(const std::vector<unsigned char>& fill, std::vector<unsigned char>& outline, int x0, int y0,
               int x1, int y1) {
    struct Offset {
        int dx, dy;
        float distance;
    };
    // Built once, on the first call; the language guards a local static's initialisation, so bakes
    // on two threads may both arrive here. It holds the 109 whole-pixel offsets nearer than 6
    // pixels; at 6 or more even a fully inked pixel adds nothing.
    static const std::vector<Offset> disk = [] {
        std::vector<Offset> d;
        for (int dy = -kMargin; dy <= kMargin; ++dy) {
            for (int dx = -kMargin; dx <= kMargin; ++dx) {
                const float distance = std::sqrt(static_cast<float>(dx * dx + dy * dy));
                if (distance < Font::kOutlineMargin) {
                    d.push_back({dx, dy, distance});
                }
            }
        }
        return d;
    }();
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * kAtlasWidth + static_cast<std::size_t>(x);
            const unsigned char c = fill[at];
            if (c == 0) {
                continue;
            }
            // Inside the ink a neighbour one step nearer any outside pixel gives at least as much:
            // only the edge needs spreading.
            if (c == 255 && fill[at - 1] == 255 && fill[at + 1] == 255 && fill[at - kAtlasWidth] == 255 &&
                fill[at + kAtlasWidth] == 255) {
                outline[at] = 255;
                continue;
            }
            const float coverage = static_cast<float>(c) / 255.0f;
            for (const Offset& o : disk) {
                // With full coverage this is 6 minus the distance: 1 up to 5 pixels away, 0.5 at
                // 5.5, 0 at 6. An edge pixel covered by half reaches 0.5 at 5 pixels, so its part
                // of the grown edge lies half a pixel further in.
                const float v = std::min(1.0f, Font::kOutlineSize + coverage - o.distance);
                if (v <= 0.0f) {
                    continue;
                }
                unsigned char& out = outline[static_cast<std::size_t>(static_cast<std::ptrdiff_t>(at) +
                                                                      o.dy * kAtlasWidth + o.dx)];
                // The discs of neighbouring pixels overlap; taking the greatest value makes the
                // result independent of the order in which pixels are visited.
                out = std::max(out, static_cast<unsigned char>(v * 255.0f + 0.5f));
            }
        }
    }
}
}  // namespace

Font::Font() = default;
Font::~Font() = default;

bool Font::Load(const std::string& path) {
    return Adopt(BakeFile(path));
}

bool Font::LoadDefault() {
    return Adopt(BakeDefault(Content::Root()));
}

bool Font::LoadFromMemory(std::span<const unsigned char> bytes, const std::string& name) {
    return Adopt(BakeFromMemory(bytes, name));
}

Font::Baked Font::BakeFile(const std::string& path) {
    const FileSystem::BoundedRead read = FileSystem::ReadRegularFile(path, FontFileCheck::kMaxFileBytes);
    if (!read.bytes) {
        Baked failed;
        failed.messages.emplace_back(
            LogLevel::Error, fmt::format("UI: cannot read the font file {} ({}); text will not be drawn",
                                         path, read.problem.empty() ? read.error.message() : read.problem));
        return failed;
    }
    const std::string& bytes = *read.bytes;
    return BakeFromMemory(
        std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()),
        path);
}

Font::Baked Font::BakeDefault(const std::string& contentRoot) {
    const std::string shipped = FileSystem::Join(contentRoot, kContentPath);
    std::error_code ec;
    std::vector<std::pair<LogLevel, std::string>> before;
    // symlink_status does not follow links, so a dangling link counts as present: BakeFile then
    // reports why it cannot be read, instead of the content being said to have no font.
    if (std::filesystem::symlink_status(shipped, ec).type() == std::filesystem::file_type::not_found) {
        before.emplace_back(LogLevel::Info, fmt::format("UI: the content has no {}; using the system's {}",
                                                        kContentPath, kDefaultPath));
    } else {
        Baked baked = BakeFile(shipped);
        if (!baked.rgba.empty()) {
            return baked;
        }
        before = std::move(baked.messages);
        before.emplace_back(LogLevel::Warning,
                            fmt::format("UI: falling back to the system's font {}", kDefaultPath));
    }
    Baked baked = BakeFile(kDefaultPath);
    // What happened to the content's font goes ahead of the system font's own messages, so the log
    // reads in the order of the attempts.
    baked.messages.insert(baked.messages.begin(), before.begin(), before.end());
    return baked;
}

bool Font::Adopt(Baked baked) {
    // Dropped before the outcome is known: after a failed bake loaded() is false even where an
    // earlier font had been in place.
    atlas_.reset();
    for (const auto& [level, message] : baked.messages) {
        Log::Write(level, message);
    }
    if (baked.rgba.empty()) {
        return false;
    }
    auto atlas = std::make_unique<Texture2D>(kAtlasWidth, kAtlasHeight, TextureFormat::RGBA32, false);
    const std::span<std::uint8_t> rgba = atlas->EditRawData();
    std::copy(baked.rgba.begin(), baked.rgba.end(), rgba.begin());
    atlas->Apply(false);
    atlas->SetName("FontAtlas");
    atlas_ = std::move(atlas);
    glyphs_ = baked.glyphs;
    ascent_ = baked.ascent;
    lineHeight_ = baked.lineHeight;
    return true;
}

Font::Baked Font::BakeFromMemory(std::span<const unsigned char> bytes, const std::string& name) {
    Baked baked;
    // rgba is filled only at the very end of the bake, so whatever leaves through here has it
    // empty, which is how callers see a failure.
    const auto fail = [&](std::string message) {
        baked.messages.emplace_back(LogLevel::Error, std::move(message));
        return std::move(baked);
    };
    // Asks about the same character range that is packed below; another range there would draw
    // glyphs whose data had not been checked.
    const FontFileCheck check = CheckFontFile(bytes, static_cast<char32_t>(kFirstChar), kCharCount);
    if (!check.ok) {
        return fail(fmt::format("UI: the font file {} cannot be used: {}; text will not be drawn", name,
                                check.error));
    }
    // stb_truetype writes nothing to the font, but takes it as writable.
    std::vector<unsigned char> data(bytes.begin(), bytes.end());
    stbtt_fontinfo info;
    // Packing finds the first font in the data by itself, so its start must agree with the one
    // that was checked; otherwise a different part of the file would be drawn.
    if (stbtt_GetFontOffsetForIndex(data.data(), 0) != check.fontStart ||
        stbtt_InitFont(&info, data.data(), check.fontStart) == 0) {
        return fail(fmt::format("UI: cannot read the font file {}; text will not be drawn", name));
    }
    // Packed with room between the glyphs and a margin along the edges for the grown copies.
    std::vector<unsigned char> bitmap(static_cast<std::size_t>(kAtlasWidth) * kHalfHeight);
    std::array<stbtt_packedchar, kCharCount> packed{};
    stbtt_pack_context pack;
    // The packer sees an area 6 pixels in from each edge, 1012 x 500 with rows still 1024 apart.
    // The padding of 13 leaves room for two grown margins of 6 and one clear pixel between
    // neighbours.
    bool fits =
        stbtt_PackBegin(&pack, bitmap.data() + kMargin * kAtlasWidth + kMargin, kAtlasWidth - 2 * kMargin,
                        kHalfHeight - 2 * kMargin, kAtlasWidth, 2 * kMargin + 1, nullptr) != 0;
    if (fits) {
        fits = stbtt_PackFontRange(&pack, data.data(), 0, kBakedSize, kFirstChar, kCharCount,
                                   packed.data()) != 0;
        stbtt_PackEnd(&pack);
    }
    if (!fits) {
        return fail(
            fmt::format("UI: the font file {} does not fit its glyph atlas; text will not be drawn", name));
    }
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    const float scale = stbtt_ScaleForPixelHeight(&info, kBakedSize);
    baked.ascent = static_cast<float>(ascent) * scale;
    baked.lineHeight = static_cast<float>(ascent - descent + lineGap) * scale;

    std::vector<unsigned char> grown(bitmap.size());
    constexpr float W = kAtlasWidth;
    constexpr float H = kAtlasHeight;
    for (int i = 0; i < kCharCount; ++i) {
        const stbtt_packedchar& b = packed[static_cast<std::size_t>(i)];
        Glyph& g = baked.glyphs[static_cast<std::size_t>(i)];
        // Packed boxes count from the shifted origin given to the packer; adding the margin makes
        // them atlas positions.
        const int x0 = b.x0 + kMargin;
        const int y0 = b.y0 + kMargin;
        const int x1 = b.x1 + kMargin;
        const int y1 = b.y1 + kMargin;
        const auto w = static_cast<float>(x1 - x0);
        const auto h = static_cast<float>(y1 - y0);
        // The bitmap runs top-down, the texture bottom-up; the drawn glyphs are its top rows.
        g.uv = Rect(static_cast<float>(x0) / W, 1.0f - static_cast<float>(y1) / H, w / W, h / H);
        // The grown copy lies 512 rows lower, so v starts from 0.5: a box ending at row 250 gives
        // 0.5 - 256/1024 = 0.25, against 1 - 250/1024 for the drawn one.
        g.outlineUv = Rect(static_cast<float>(x0 - kMargin) / W, 0.5f - static_cast<float>(y1 + kMargin) / H,
                           (w + 2 * kMargin) / W, (h + 2 * kMargin) / H);
        g.xOffset = b.xoff;
        // stb_truetype measures downwards from the baseline, so a top edge 35 pixels above it
        // comes as -35.
        g.yTop = -b.yoff;
        g.width = w;
        g.height = h;
        g.advance = b.xadvance;
        GrowGlyph(bitmap, grown, x0, y0, x1, y1);
    }

    // White everywhere, the coverage in alpha; written as bytes, as a 1024 x 1024 atlas of Colors
    // would take 16 MiB and a conversion of each pixel at start-up.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kAtlasWidth) * kAtlasHeight * 4, 255);
    for (int y = 0; y < kHalfHeight; ++y) {
        const std::size_t from = static_cast<std::size_t>(y) * kAtlasWidth;
        const std::size_t drawn = static_cast<std::size_t>(kAtlasHeight - 1 - y) * kAtlasWidth;
        const std::size_t outline = static_cast<std::size_t>(kHalfHeight - 1 - y) * kAtlasWidth;
        for (std::size_t x = 0; x < static_cast<std::size_t>(kAtlasWidth); ++x) {
            rgba[(drawn + x) * 4 + 3] = bitmap[from + x];
            rgba[(outline + x) * 4 + 3] = grown[from + x];
        }
    }
    baked.rgba = std::move(rgba);
    return baked;
}

const Font::Glyph& Font::GlyphFor(char32_t c) const {
    // Characters below 32 and from 256 up take the slot of '?', 63 - 32 = 31.
    if (c < static_cast<char32_t>(kFirstChar) || c >= static_cast<char32_t>(kFirstChar + kCharCount)) {
        c = U'?';
    }
    return glyphs_[static_cast<std::size_t>(c - kFirstChar)];
}

// The caller must keep i below text.size(), as the first byte is read unchecked. Each call moves i
// on by at least one byte, so a loop over the text ends. The bytes C3 A9 give 3 << 6 | 0x29 = 0xE9
// and move i by two.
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
            // Stops at the offending byte, not past it, so that it is read afresh: C3 41 gives '?'
            // and then 'A'.
            i += static_cast<std::size_t>(k);
            return U'?';
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

}  // namespace canopy
