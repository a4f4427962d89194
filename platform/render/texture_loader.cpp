/*
 * Turns image files under the content root into textures and keeps each result by path in an
 * engine module, so a repeated path is not decoded again. Paths are compared as plain text, so two
 * spellings of one file make two entries.
 */
#include "platform/render/texture_loader.h"

#include <stb/stb_image.h>

#include <cstring>

#include "platform/content/content.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace canopy {

std::unique_ptr<Texture2D> TextureLoader::Decode(const std::string& file, std::string& error) {
    int w = 0;
    int h = 0;
    int channels = 0;
    // The final 4 asks for four channels whatever the file holds, which the 4-byte steps below
    // rely on.
    stbi_uc* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        const char* reason = stbi_failure_reason();
        error = reason ? reason : "unreadable";
        return nullptr;
    }
    auto texture = std::make_unique<Texture2D>(w, h);
    std::vector<Color> colors(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    // stb_image counts rows from the top; Texture2D from the bottom.
    for (int y = 0; y < h; ++y) {
        // With h = 3, y = 0 reads source row 2 and y = 2 reads row 0.
        const stbi_uc* row = pixels + static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) * 4;
        for (int x = 0; x < w; ++x) {
            const stbi_uc* p = row + static_cast<std::size_t>(x) * 4;
            colors[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
                Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
        }
    }
    stbi_image_free(pixels);
    texture->SetPixels(colors);
    texture->Apply(true);
    return texture;
}

const Texture2D* TextureLoader::Load(std::string_view path) {
    TextureLoader& self = Engine::Current().Module<TextureLoader>();
    for (const Entry& e : self.entries_) {
        if (e.path == path) {
            return e.texture.get();
        }
    }
    std::string error;
    const std::string file = Content::Root() + "/" + std::string(path);
    std::unique_ptr<Texture2D> texture;
    if (path.find("..") != std::string_view::npos) {
        error = "a path that leaves the content folder is refused";
    } else {
        texture = Decode(file, error);
    }
    if (!texture) {
        Log::Error("Texture {}: {}; drawn without it", file, error);
    }
    // A failure is stored as well, as null: later requests for that path return null without
    // another read or log line.
    self.entries_.push_back({std::string(path), std::move(texture)});
    // The texture lives on the heap, so this pointer survives growth of the list.
    return self.entries_.back().texture.get();
}

}  // namespace canopy
