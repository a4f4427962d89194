/*
 * Parses hexadecimal text into an opaque colour and builds one-colour textures. HexToColor checks
 * the length first, so that the pair reads at 0, 2 and 4 stay inside the text. Each pair is
 * trimmed, decoded and scaled to 0..1, and a bad one throws before a colour is built.
 */
#include "quorvel_tools/core/extensions/color_extensions.h"

#include <stdexcept>
#include <string>

namespace QuorvelTools::Core::Extensions {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The -1 for a character that is no digit stays distinct from the valid digit 0.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// One channel from a two-character pair: one or two hex digits with white space around them.
float Channel(std::string_view s, std::size_t at) {
    std::string_view pair = s.substr(at, 2);
    while (!pair.empty() && IsBlank(pair.front())) {
        pair.remove_prefix(1);
    }
    while (!pair.empty() && IsBlank(pair.back())) {
        pair.remove_suffix(1);
    }
    int value = 0;
    for (const char c : pair) {
        const int digit = HexDigit(c);
        if (digit < 0) {
            value = -1;
            break;
        }
        // Moves the earlier digit up one hex place: "8F" gives 8, then 8 * 16 + 15 = 143.
        value = value * 16 + digit;
    }
    // A pair of blanks skips the loop with value still 0, so emptiness needs its own test beside
    // the negative mark.
    if (pair.empty() || value < 0) {
        throw std::invalid_argument("HexToColor: \"" + std::string(s.substr(at, 2)) + "\" at position " +
                                    std::to_string(at) + " is not a hexadecimal byte");
    }
    return static_cast<float>(value) / 255.0f;
}

}  // namespace

canopy::Color ColorExtensions::HexToColor(std::string_view s) {
    if (s.size() < 6) {
        throw std::out_of_range("HexToColor: \"" + std::string(s) + "\" is shorter than six characters");
    }
    const float r = Channel(s, 0);
    const float g = Channel(s, 2);
    const float b = Channel(s, 4);
    return {r, g, b, 1.0f};
}

std::unique_ptr<canopy::Texture2D> ColorExtensions::ToTexture2D(canopy::Color _color, int _width,
                                                                int _height) {
    auto texture = std::make_unique<canopy::Texture2D>(_width, _height);
    texture->Fill(_color);
    texture->Apply(true);
    return texture;
}

}  // namespace QuorvelTools::Core::Extensions
