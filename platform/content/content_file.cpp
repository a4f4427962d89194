#include "platform/content/content_file.h"

#include <filesystem>

#include "platform/core/file_system.h"

namespace canopy::ContentFile {
namespace {

// Counts nesting while the parser reads; stops it at the limit, before anything recursive (copy,
// building, writing) meets the document.
class DepthCheck final : public nlohmann::json_sax<Json> {
public:
    std::size_t deepAt = 0;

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
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;  // the real parse below reports it with its place
    }
    [[nodiscard]] bool TooDeep() const { return tooDeep_; }

private:
    bool Enter() {
        if (++depth_ > kMaxJsonDepth) {
            tooDeep_ = true;
            return false;
        }
        return true;
    }
    bool Leave() {
        --depth_;
        return true;
    }
    int depth_ = 0;
    bool tooDeep_ = false;
};

}  // namespace

std::optional<std::string> Normalize(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find(':') != std::string_view::npos) {
        return std::nullopt;
    }
    std::string out;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        const std::string_view segment = path.substr(start, end - start);
        if (segment == "..") {
            return std::nullopt;
        }
        if (!segment.empty() && segment != ".") {
            if (!out.empty()) {
                out += '/';
            }
            out += segment;
        }
        start = end + 1;
    }
    if (out.empty()) {
        return std::nullopt;
    }
    return out;
}

std::string Stem(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && dot > 0) {
        name = name.substr(0, dot);
    }
    return std::string(name);
}
Json Read(const std::string& root, const std::string& path) {
    const FileSystem::BoundedRead read = FileSystem::ReadRegularFile(FileSystem::Join(root, path), kMaxBytes);
    if (!read.bytes) {
        throw ContentError{path + "#: cannot read the file (looked in " + root + "): " + read.problem};
    }
    const std::string& text = *read.bytes;
    DepthCheck check;
    Json::sax_parse(text, &check, Json::input_format_t::json, false);
    if (check.TooDeep()) {
        throw ContentError{path + "#: nested deeper than " + std::to_string(kMaxJsonDepth) +
                           " levels of lists and objects"};
    }
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw ContentError{path + "#: not valid JSON (" + e.what() + ")"};
    } catch (const Json::exception& e) {
        // out_of_range for a number too big for a double, and the like.
        throw ContentError{path + "#: cannot be read as JSON (" + e.what() + ")"};
    }
}

bool Exists(const std::string& root, const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(FileSystem::Join(root, path), ec);
}

}  // namespace canopy::ContentFile
