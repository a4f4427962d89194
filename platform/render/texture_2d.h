#pragma once
// Texture2D: a picture held in memory, 8 bits per channel (RGBA32, the engine's default format),
// with its chain of mipmap levels. Apply() hands the pixels to the renderer: it rebuilds the
// mipmaps when asked and bumps `updateCount`, which a renderer compares with what it uploaded last.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/object.h"
#include "platform/math/color.h"

namespace canopy {

enum class TextureFormat { RGBA32 };

class Texture2D : public Object {
public:
    static constexpr TextureFormat kDefaultFormat = TextureFormat::RGBA32;

    // Sizes below 1 are raised to 1. Every pixel starts transparent black.
    Texture2D(int width, int height, TextureFormat format = kDefaultFormat, bool mipChain = true);

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] TextureFormat format() const { return format_; }
    [[nodiscard]] int mipmapCount() const { return static_cast<int>(levels_.size()); }
    [[nodiscard]] int MipWidth(int level) const;
    [[nodiscard]] int MipHeight(int level) const;

    // Pixels outside the level are clamped to its edge; a level out of range reads the last one.
    [[nodiscard]] Color GetPixel(int x, int y, int mipLevel = 0) const;
    void SetPixel(int x, int y, Color color, int mipLevel = 0);
    // Row by row from the bottom; a span shorter than the level leaves the rest as it was.
    void SetPixels(std::span<const Color> colors, int mipLevel = 0);
    // Every pixel of the level set to one colour.
    void Fill(Color color, int mipLevel = 0);

    // Marks the pixels as ready for the renderer; updateMipmaps rebuilds levels 1.. from level 0
    // by averaging 2x2 blocks.
    void Apply(bool updateMipmaps = true);
    [[nodiscard]] std::uint32_t updateCount() const { return updateCount_; }

    // Raw RGBA bytes of a level, row by row from the bottom.
    [[nodiscard]] std::span<const std::uint8_t> RawData(int mipLevel = 0) const;
    // The same bytes to write in place, for a texture built byte by byte; Apply() when done.
    [[nodiscard]] std::span<std::uint8_t> EditRawData(int mipLevel = 0);

private:
    struct Level {
        int width;
        int height;
        std::vector<std::uint8_t> rgba;
    };
    [[nodiscard]] const Level& LevelAt(int mipLevel) const;
    [[nodiscard]] Level& LevelAt(int mipLevel);

    int width_;
    int height_;
    TextureFormat format_;
    std::vector<Level> levels_;
    std::uint32_t updateCount_ = 0;
};

}  // namespace canopy
