/*
 * Turns one captured frame into a flat byte string and back. Both directions go through the same
 * fields in the same order (mark, frame size, buffers, draws, with a 32-bit count before each
 * list), so a change to one needs the same change in the other. Reading fills a local capture and
 * checks each part against what was read before it. Only a capture that passes to its last byte is
 * moved over the object, so a refused file leaves the earlier contents in place.
 */
#include "platform/render/gl/draw_capture.h"

#include "platform/render/gl/byte_reader.h"

namespace canopy::gl {
namespace {

// Eight characters and no terminating null, so sizeof gives the mark's exact length in the file.
constexpr char kMagic[8] = {'c', 'n', 'p', 'y', 'd', 'r', 'w', '1'};
// Bounds far above any frame of ours, so that a damaged count cannot ask for gigabytes.
constexpr std::uint32_t kMostBuffers = 1u << 16;
constexpr std::uint32_t kMostDraws = 1u << 18;
constexpr std::uint32_t kMostStride = 64;
// A draw is written as its bytes: no padding may hide between its fields.
static_assert(sizeof(DrawCapture::Draw) == 4 * sizeof(std::uint32_t) + 20 * sizeof(float));

// Copies the value's bytes in the machine's own order and layout, so T must be trivially copyable
// and a reader must use the same type.
template <class T>
void Put(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

template <class T>
void PutArray(std::string& out, const std::vector<T>& values) {
    Put(out, static_cast<std::uint32_t>(values.size()));
    if (!values.empty()) {
        out.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
    }
}

}  // namespace

void DrawCapture::Clear() {
    width = height = 0;
    buffers.clear();
    draws.clear();
}

long long DrawCapture::Triangles() const {
    long long n = 0;
    for (const Draw& d : draws) {
        // Counts the draws as triangle lists; the division drops a remainder, so a count of 7 adds
        // 2.
        n += d.count / 3;
    }
    return n;
}

std::string DrawCapture::Serialize() const {
    std::string out(kMagic, sizeof(kMagic));
    Put(out, static_cast<std::int32_t>(width));
    Put(out, static_cast<std::int32_t>(height));
    Put(out, static_cast<std::uint32_t>(buffers.size()));
    for (const Buffer& b : buffers) {
        Put(out, static_cast<std::int32_t>(b.stride));
        Put(out, static_cast<std::int32_t>(b.positionComponents));
        PutArray(out, b.vertices);
        PutArray(out, b.indices);
    }
    Put(out, static_cast<std::uint32_t>(draws.size()));
    for (const Draw& d : draws) {
        Put(out, d);
    }
    return out;
}

bool DrawCapture::Deserialize(const std::string& bytes, std::string& error) {
    DrawCapture c;
    ByteReader in(bytes);
    char magic[sizeof(kMagic)] = {};
    if (!in.Get(magic) || std::memcmp(magic, kMagic, sizeof(kMagic)) != 0) {
        error = "not a draw capture (its first bytes are not the format's mark)";
        return false;
    }
    std::int32_t w = 0;
    std::int32_t h = 0;
    std::uint32_t count = 0;
    if (!in.Get(w) || !in.Get(h) || w < 1 || h < 1 || w > 16384 || h > 16384) {
        error = "the frame size is missing or outside 1 to 16384";
        return false;
    }
    c.width = w;
    c.height = h;
    if (!in.Get(count) || count > kMostBuffers) {
        error = "the buffer count is missing or too large";
        return false;
    }
    c.buffers.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        Buffer& b = c.buffers[i];
        std::int32_t stride = 0;
        std::int32_t components = 0;
        if (!in.Get(stride) || !in.Get(components) || !in.GetArray(b.vertices) || !in.GetArray(b.indices)) {
            error = "buffer " + std::to_string(i) + " is cut short";
            return false;
        }
        // The stride is tested first, so the remainder below never divides by zero. With a stride
        // of 5, 20 floats make 4 vertices and 22 are refused.
        if (stride < 2 || stride > static_cast<std::int32_t>(kMostStride) ||
            (components != 2 && components != 3) || components > stride ||
            b.vertices.size() % static_cast<std::size_t>(stride) != 0) {
            error = "buffer " + std::to_string(i) + " has an impossible vertex layout";
            return false;
        }
        b.stride = stride;
        b.positionComponents = components;
        const std::size_t vertexCount = b.vertices.size() / static_cast<std::size_t>(stride);
        for (std::uint32_t index : b.indices) {
            if (index >= vertexCount) {
                error = "buffer " + std::to_string(i) + " indexes past its vertices";
                return false;
            }
        }
    }
    if (!in.Get(count) || count > kMostDraws) {
        error = "the draw count is missing or too large";
        return false;
    }
    c.draws.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        Draw& d = c.draws[i];
        if (!in.Get(d)) {
            error = "draw " + std::to_string(i) + " is cut short";
            return false;
        }
        // Buffers come before draws in the file, so the reference can be checked at once.
        if (d.buffer >= c.buffers.size()) {
            error = "draw " + std::to_string(i) + " names a buffer the capture does not hold";
            return false;
        }
        const Buffer& b = c.buffers[d.buffer];
        const std::size_t limit =
            b.indices.empty() ? b.vertices.size() / static_cast<std::size_t>(b.stride) : b.indices.size();
        // Subtracting avoids a 32-bit sum that could wrap: with a limit of 36 and a first of 30, a
        // count of 6 passes and 7 fails. The first test keeps the subtraction from going below
        // zero.
        if (d.first > limit || d.count > limit - d.first) {
            error = "draw " + std::to_string(i) + " reaches past its buffer";
            return false;
        }
    }
    if (!in.done()) {
        error = "bytes follow the last draw";
        return false;
    }
    *this = std::move(c);
    return true;
}

}  // namespace canopy::gl
