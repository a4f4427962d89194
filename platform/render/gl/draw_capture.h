#pragma once
// DrawCapture: one frame's draw list as the renderer handed it to GL: every buffer it drew from
// and every draw call with its matrix, colour and fixed-function state. A floor program replays
// it with a trivial shader, so that the game's frame rate can be set against the cost of the same
// triangles alone; the binary file form carries it to that program.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace canopy::gl {

struct DrawCapture {
    struct Buffer {
        int stride = 0;              // floats a vertex
        int positionComponents = 3;  // 2 (screen-space UI) or 3, at the start of each vertex
        std::vector<float> vertices;
        std::vector<std::uint32_t> indices;  // empty: drawn as arrays
    };
    enum Flag : std::uint32_t {
        kBlend = 1u << 0,
        kCullFace = 1u << 1,
        kDepthTest = 1u << 2,
        kDepthWrite = 1u << 3,
        kDepthLessEqual = 1u << 4,
        // The depth buffer is cleared before this draw: the first of a camera drawn over another.
        kClearDepth = 1u << 5,
    };
    struct Draw {
        std::uint32_t buffer = 0;
        std::uint32_t first = 0;  // first index (or vertex, for arrays)
        std::uint32_t count = 0;  // indices (or vertices)
        std::uint32_t flags = 0;
        std::array<float, 16> matrix{};  // clip from vertex position, column-major
        std::array<float, 4> color{};
    };

    int width = 0;  // drawable pixels
    int height = 0;
    std::vector<Buffer> buffers;
    std::vector<Draw> draws;

    void Clear();
    [[nodiscard]] long long Triangles() const;

    // The file form; Read checks every count and index against what the file holds, so a cut or
    // damaged file is refused with the reason and nothing half-read is kept.
    [[nodiscard]] std::string Serialize() const;
    bool Deserialize(const std::string& bytes, std::string& error);
};

}  // namespace canopy::gl
