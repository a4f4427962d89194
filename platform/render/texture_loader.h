#pragma once
// TextureLoader: PNG (or any format stb_image reads) files under the content folder, decoded once
// per engine into shared Texture2Ds. A file that cannot be read logs one error naming it and yields
// nullptr, also on later calls (no repeated disk reads for a missing file).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine_module.h"
#include "platform/render/texture_2d.h"

namespace canopy {

class TextureLoader final : public EngineModule {
public:
    [[nodiscard]] static const Texture2D* Load(std::string_view path);
    // Decodes a file (any path) into a new texture; nullptr and `error` set when it cannot.
    [[nodiscard]] static std::unique_ptr<Texture2D> Decode(const std::string& file, std::string& error);

private:
    struct Entry {
        std::string path;
        std::unique_ptr<Texture2D> texture;  // nullptr: failed once, not retried
    };
    std::vector<Entry> entries_;
};

}  // namespace canopy
