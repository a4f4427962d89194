/*
 * Checks content paths and reads the files they name as JSON. Reading is a size-bounded read, a
 * pass that measures nesting, then the real parse, and a failure in these steps becomes a
 * ContentError that begins with the path. Read and Exists join root and path without looking for
 * "..", so that has to be settled before they are called.
 */
#include "platform/content/content_file.h"

#include <filesystem>

#include "platform/content/json_depth_check.h"
#include "platform/content/type_registry.h"
#include "platform/core/file_system.h"

namespace canopy::ContentFile {
std::optional<std::string> Normalize(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find(':') != std::string_view::npos) {
        return std::nullopt;
    }
    std::string out;
    std::size_t start = 0;
    // For "a/./b" the segments are "a", "." and "b", giving "a/b". With `<=`, a trailing slash
    // yields one last empty segment, which is dropped like the other empty ones.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        const std::string_view segment = path.substr(start, end - start);
        // Refused even where the result would stay inside the folder, as in "a/../b".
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
    // A leading dot does not start an extension: ".json" stays ".json", while
    // "templates/coin.v2.json" gives "coin.v2".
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
    // Syntax errors are left to the real parse below, which reports them with their place.
    JsonDepthCheck check(kMaxJsonDepth);
    // This pass builds no tree, so nesting that is too deep is refused before the parse creates
    // nested values for it.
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
