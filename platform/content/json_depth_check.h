#pragma once
// A SAX pass that reads a document (JSON text or CBOR) without building it and stops at the first
// list or object nested deeper than a limit, before anything recursive (the tree parse, copies,
// writers) meets the document. It also stops at a syntax error and keeps the parser's message, so
// that a caller can report either with its own wording.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

namespace canopy {

class JsonDepthCheck final : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit JsonDepthCheck(int maxDepth) : maxDepth_(maxDepth) {}

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return Enter(); }
    bool key(string_t&) override { return true; }
    bool end_object() override { return Leave(); }
    bool start_array(std::size_t) override { return Enter(); }
    bool end_array() override { return Leave(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        parseError_ = e.what();
        return false;
    }

    [[nodiscard]] bool TooDeep() const { return tooDeep_; }
    // The parser's message for a syntax error, or empty.
    [[nodiscard]] const std::string& ParseError() const { return parseError_; }

private:
    bool Enter() {
        if (++depth_ > maxDepth_) {
            tooDeep_ = true;
            return false;
        }
        return true;
    }
    bool Leave() {
        --depth_;
        return true;
    }
    int maxDepth_;
    int depth_ = 0;
    bool tooDeep_ = false;
    std::string parseError_;
};

}  // namespace canopy
