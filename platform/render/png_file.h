#pragma once
// PngFile: writes screenshots. Pixels are RGBA, 8 bits a channel, rows from the top.

#include <cstdint>
#include <span>
#include <string>

namespace canopy {

class PngFile {
public:
    // False with `error` set when the size does not match the pixels or the file cannot be written.
    static bool Write(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba,
                      std::string& error);
};

}  // namespace canopy
