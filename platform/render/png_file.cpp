/*
 * Checks a picture's dimensions against its byte count, then hands it to stb_image_write as a PNG.
 */
#include "platform/render/png_file.h"

#include <stb/stb_image_write.h>

namespace canopy {

bool PngFile::Write(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba,
                    std::string& error) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        error = "the picture's size does not match its pixels";
        return false;
    }
    // The last argument is the row stride in bytes; with no padding, 100 pixels take 400.
    if (stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) == 0) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace canopy
