#pragma once

#include <memory>
#include <string_view>

#include "platform/math/color.h"
#include "platform/render/texture_2d.h"

namespace QuorvelTools::Core::Extensions {

/// Colours from hexadecimal text, mixing of channels, one-colour textures.
class ColorExtensions {
public:
    ColorExtensions() = delete;

    /// "RRGGBB" (no leading mark; characters past the sixth are ignored), alpha 1. Each pair may
    /// carry white space around its digit. A text shorter than six characters throws
    /// std::out_of_range; a pair that is not hexadecimal throws std::invalid_argument.
    [[nodiscard]] static canopy::Color HexToColor(std::string_view s);
    /// The red, green and blue of _colorB with the alpha of _colorA.
    [[nodiscard]] static constexpr canopy::Color WithColor(canopy::Color _colorA, canopy::Color _colorB) {
        return {_colorB.r, _colorB.g, _colorB.b, _colorA.a};
    }
    /// _colorA with its alpha replaced by _alpha.
    [[nodiscard]] static constexpr canopy::Color WithAlpha(canopy::Color _colorA, float _alpha) {
        return {_colorA.r, _colorA.g, _colorA.b, _alpha};
    }
    /// A new _width x _height texture in the default format, every pixel _color, applied with its
    /// mipmaps. Sizes below 1 are raised to 1.
    [[nodiscard]] static std::unique_ptr<canopy::Texture2D> ToTexture2D(canopy::Color _color, int _width,
                                                                        int _height);
};

}  // namespace QuorvelTools::Core::Extensions
