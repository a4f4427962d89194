/*
 * Checks reading colours from hex text, replacing colour channels or alpha, and filling a texture
 * with one colour across its mipmap levels. Colours are floats from 0 to 1, so the parsed bytes
 * are compared after dividing by 255. The last test works on Texture2D directly, showing that
 * smaller levels change only when Apply rebuilds them.
 */
#include "quorvel_tools/core/extensions/color_extensions.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace QuorvelTools::Core::Extensions {
namespace {

using canopy::Color;

void ExpectColor(Color c, Color expected, const std::string& what) {
    EXPECT_NEAR(c.r, expected.r, 1e-6f) << what;
    EXPECT_NEAR(c.g, expected.g, 1e-6f) << what;
    EXPECT_NEAR(c.b, expected.b, 1e-6f) << what;
    EXPECT_NEAR(c.a, expected.a, 1e-6f) << what;
}

TEST(ColorExtensionsHex, ReadsThreePairs) {
    struct Case {
        const char* text;
        int r, g, b;
    };
    // Each pair of characters is one channel, in either letter case: "00ff7f" splits into 00, ff
    // and 7f, giving 0, 255 and 127. " A0B0C" splits into " A", "0B" and "0C", giving 10, 11 and
    // 12.
    const Case cases[] = {
        {"FF0000", 255, 0, 0},       {"00ff7f", 0, 255, 127}, {"123456", 0x12, 0x34, 0x56},
        {"FFFFFF80", 255, 255, 255},  // characters past the sixth are not read: alpha stays 1
        {" A0B0C", 10, 11, 12},       // a pair may carry white space around its digit
        {"A 0B0 ", 10, 11, 0},
    };
    for (const Case& c : cases) {
        ExpectColor(ColorExtensions::HexToColor(c.text), {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f},
                    c.text);
    }
}

TEST(ColorExtensionsHex, ShortOrMalformedTextsFail) {
    for (const char* text : {"", "FFF", "FFFFF"}) {
        EXPECT_THROW((void)ColorExtensions::HexToColor(text), std::out_of_range) << text;
    }
    // These have six characters, so the length is enough and a pair itself is refused: "#F", a
    // blank pair, the sign in "-1" or the prefix "0x". Shorter texts above fail with out_of_range
    // instead.
    for (const char* text : {"GG0000", "00ZZ00", "#FFFFF", "0000  ", "-10000", "0x0000"}) {
        EXPECT_THROW((void)ColorExtensions::HexToColor(text), std::invalid_argument) << text;
    }
}

TEST(ColorExtensionsMix, ChannelsAndAlpha) {
    const Color a{0.1f, 0.2f, 0.3f, 0.4f};
    const Color b{0.5f, 0.6f, 0.7f, 0.8f};
    // The channels come from the second colour while alpha stays that of the first, 0.4.
    EXPECT_EQ(ColorExtensions::WithColor(a, b), (Color{0.5f, 0.6f, 0.7f, 0.4f}));
    EXPECT_EQ(ColorExtensions::WithAlpha(a, 0.9f), (Color{0.1f, 0.2f, 0.3f, 0.9f}));
}

TEST(ColorExtensionsTexture, EveryPixelOfEveryLevelHasTheColour) {
    const Color colour{1.0f, 0.5f, 0.0f, 0.25f};
    const auto texture = ColorExtensions::ToTexture2D(colour, 5, 3);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 5);
    EXPECT_EQ(texture->height(), 3);
    EXPECT_EQ(texture->format(), canopy::Texture2D::kDefaultFormat);
    EXPECT_EQ(texture->updateCount(), 1u);  // applied before it is returned
    ASSERT_EQ(texture->mipmapCount(), 3);   // 5x3, 2x1, 1x1
    for (int level = 0; level < texture->mipmapCount(); ++level) {
        for (int y = 0; y < texture->MipHeight(level); ++y) {
            for (int x = 0; x < texture->MipWidth(level); ++x) {
                const Color p = texture->GetPixel(x, y, level);
                // The tolerance leaves room for channels rounded to steps of 1/255: 0.5 would be
                // 127.5 steps and can't be met exactly.
                ASSERT_NEAR(p.r, colour.r, 1.0f / 255) << level;
                ASSERT_NEAR(p.g, colour.g, 1.0f / 255) << level;
                ASSERT_NEAR(p.b, colour.b, 1.0f / 255) << level;
                ASSERT_NEAR(p.a, colour.a, 1.0f / 255) << level;
            }
        }
    }
    // A width of 0 is raised to 1 rather than refused.
    EXPECT_EQ(ColorExtensions::ToTexture2D(colour, 0, -4)->width(), 1);
}

TEST(Texture2DMipmaps, ApplyAveragesBlocksOfTheLevelAbove) {
    canopy::Texture2D texture(2, 2);
    texture.SetPixel(0, 0, {1, 1, 1, 1});
    texture.SetPixel(1, 1, {1, 1, 1, 1});
    EXPECT_EQ(texture.GetPixel(0, 0, 1), (Color{0, 0, 0, 0}));  // not rebuilt until applied
    texture.Apply(false);
    EXPECT_EQ(texture.GetPixel(0, 0, 1), (Color{0, 0, 0, 0}));
    // Two of the four pixels are 1 and two are 0, so the single pixel of level 1 becomes 2/4 =
    // 0.5. The earlier Apply(false) left that level alone but still counted as an update.
    texture.Apply();
    EXPECT_NEAR(texture.GetPixel(0, 0, 1).r, 0.5f, 1.0f / 255);
    EXPECT_EQ(texture.updateCount(), 2u);
}

}  // namespace
}  // namespace QuorvelTools::Core::Extensions
