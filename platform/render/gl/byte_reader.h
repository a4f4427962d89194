#pragma once
// ByteReader: reads the fixed-size fields of a file the renderer wrote itself (a frame capture, the
// shader cache) back out of its bytes, refusing any read past the end: a cut or damaged file is
// then a false return, never a read out of bounds.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace canopy::gl {

class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

    template <class T>
    bool Get(T& value) {
        if (bytes_.size() - at_ < sizeof(T)) {
            return false;
        }
        std::memcpy(&value, bytes_.data() + at_, sizeof(T));
        at_ += sizeof(T);
        return true;
    }
    // A 32-bit count, then that many values.
    template <class T>
    bool GetArray(std::vector<T>& values) {
        std::uint32_t n = 0;
        if (!Get(n) || (bytes_.size() - at_) / sizeof(T) < n) {
            return false;
        }
        values.resize(n);
        if (n > 0) {  // an empty vector's data() may be null, which memcpy may not be handed
            std::memcpy(values.data(), bytes_.data() + at_, n * sizeof(T));
        }
        at_ += n * sizeof(T);
        return true;
    }
    bool GetBytes(std::size_t n, std::string& out) {
        if (bytes_.size() - at_ < n) {
            return false;
        }
        out.assign(bytes_.data() + at_, n);
        at_ += n;
        return true;
    }
    [[nodiscard]] bool done() const { return at_ == bytes_.size(); }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

}  // namespace canopy::gl
