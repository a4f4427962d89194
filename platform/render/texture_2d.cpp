/*
 * Stores a picture as a list of RGBA byte levels, level 0 being the full size. The writing methods
 * change the bytes of one level alone; Apply then derives the smaller levels, each from the one
 * before, and raises the update count. Until it is called, neither the smaller levels nor the
 * count reflect an edit. Level numbers are clamped at both ends, for writes as well as reads, so
 * -1 means level 0.
 */
#include "platform/render/texture_2d.h"

#include <algorithm>
#include <cmath>

#include "platform/math/mathf.h"

namespace canopy {
namespace {

// Clamping keeps the result within a byte, and rounding to nearest takes 0.5 (127.5) to 128 where
// truncation would give 127.
std::uint8_t ToByte(float channel) {
    return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(channel) * 255.0f));
}

}  // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : Object("Texture2D"), width_(std::max(1, width)), height_(std::max(1, height)), format_(format) {
    int w = width_;
    int h = height_;
    // Each side halves, rounding down but never below 1, until both are 1: 5x2 gives 2x1, then
    // 1x1, three levels in all.
    while (true) {
        levels_.push_back({w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, 0)});
        if (!mipChain || (w == 1 && h == 1)) {
            break;
        }
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
}

const Texture2D::Level& Texture2D::LevelAt(int mipLevel) const {
    return levels_[static_cast<std::size_t>(std::clamp(mipLevel, 0, mipmapCount() - 1))];
}

Texture2D::Level& Texture2D::LevelAt(int mipLevel) {
    return levels_[static_cast<std::size_t>(std::clamp(mipLevel, 0, mipmapCount() - 1))];
}

int Texture2D::MipWidth(int level) const {
    return LevelAt(level).width;
}
int Texture2D::MipHeight(int level) const {
    return LevelAt(level).height;
}

Color Texture2D::GetPixel(int x, int y, int mipLevel) const {
    const Level& l = LevelAt(mipLevel);
    const auto i = (static_cast<std::size_t>(std::clamp(y, 0, l.height - 1)) * l.width +
                    static_cast<std::size_t>(std::clamp(x, 0, l.width - 1))) *
                   4;
    return {l.rgba[i] / 255.0f, l.rgba[i + 1] / 255.0f, l.rgba[i + 2] / 255.0f, l.rgba[i + 3] / 255.0f};
}

void Texture2D::SetPixel(int x, int y, Color color, int mipLevel) {
    Level& l = LevelAt(mipLevel);
    // Unlike GetPixel, a position outside the level is dropped, not clamped, so drawing past the
    // edge leaves the border pixels alone.
    if (x < 0 || y < 0 || x >= l.width || y >= l.height) {
        return;
    }
    const auto i = (static_cast<std::size_t>(y) * l.width + static_cast<std::size_t>(x)) * 4;
    l.rgba[i] = ToByte(color.r);
    l.rgba[i + 1] = ToByte(color.g);
    l.rgba[i + 2] = ToByte(color.b);
    l.rgba[i + 3] = ToByte(color.a);
}

void Texture2D::SetPixels(std::span<const Color> colors, int mipLevel) {
    Level& l = LevelAt(mipLevel);
    // Surplus colours are ignored.
    const std::size_t count = std::min(colors.size(), static_cast<std::size_t>(l.width) * l.height);
    for (std::size_t p = 0; p < count; ++p) {
        const Color c = colors[p];
        l.rgba[p * 4] = ToByte(c.r);
        l.rgba[p * 4 + 1] = ToByte(c.g);
        l.rgba[p * 4 + 2] = ToByte(c.b);
        l.rgba[p * 4 + 3] = ToByte(c.a);
    }
}

void Texture2D::Fill(Color color, int mipLevel) {
    Level& l = LevelAt(mipLevel);
    const std::uint8_t px[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    for (std::size_t i = 0; i < l.rgba.size(); i += 4) {
        std::copy(px, px + 4, l.rgba.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void Texture2D::Apply(bool updateMipmaps) {
    if (updateMipmaps) {
        // The order must ascend, since each level averages the one just rebuilt.
        for (std::size_t level = 1; level < levels_.size(); ++level) {
            const Level& src = levels_[level - 1];
            Level& dst = levels_[level];
            for (int y = 0; y < dst.height; ++y) {
                for (int x = 0; x < dst.width; ++x) {
                    // A 2x2 block of the level above; an edge of width 1 repeats its one pixel.
                    const int x0 = std::min(2 * x, src.width - 1), x1 = std::min(2 * x + 1, src.width - 1);
                    const int y0 = std::min(2 * y, src.height - 1), y1 = std::min(2 * y + 1, src.height - 1);
                    for (int c = 0; c < 4; ++c) {
                        const auto at = [&](int sx, int sy) {
                            return int{src.rgba[(static_cast<std::size_t>(sy) * src.width + sx) * 4 + c]};
                        };
                        const int sum = at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1);
                        // Adding 2 before dividing by 4 rounds to nearest: 255, 255, 0 and 0 sum
                        // to 510 and give 128, not 127.
                        dst.rgba[(static_cast<std::size_t>(y) * dst.width + x) * 4 + c] =
                            static_cast<std::uint8_t>((sum + 2) / 4);
                    }
                }
            }
        }
    }
    // Raised even when the mipmaps are left alone, so that levels filled by hand are noticed too.
    ++updateCount_;
}

std::span<const std::uint8_t> Texture2D::RawData(int mipLevel) const {
    return LevelAt(mipLevel).rgba;
}

std::span<std::uint8_t> Texture2D::EditRawData(int mipLevel) {
    return LevelAt(mipLevel).rgba;
}

}  // namespace canopy
