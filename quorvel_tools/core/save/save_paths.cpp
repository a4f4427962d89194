/*
 * Splits, joins and normalizes paths as plain text; only FileExists asks the disk. Extension and
 * FileNameWithoutExtension both cut the result of FileName at its last dot, so a dot in a
 * directory name never counts.
 */
#include "quorvel_tools/core/save/save_paths.h"

#include <filesystem>
#include <system_error>

#include "platform/core/file_system.h"

namespace QuorvelTools::Core::Save::SavePaths {

std::string DirectoryName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) {
        return {};
    }
    // Cutting before this slash would leave "", the answer for a path with no directory at all.
    if (slash == 0) {
        return "/";
    }
    return std::string(path.substr(0, slash));
}

std::string FileName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string Extension(std::string_view path) {
    const std::string name = FileName(path);
    const std::size_t dot = name.rfind('.');
    // A leading dot counts too: ".hidden" is all extension, and its name without extension is "".
    if (dot == std::string::npos || dot + 1 == name.size()) {
        return {};
    }
    return name.substr(dot);
}

std::string FileNameWithoutExtension(std::string_view path) {
    const std::string name = FileName(path);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string Combine(std::string_view directory, std::string_view name) {
    if (name.empty()) {
        return std::string(directory);
    }
    if (directory.empty() || name.front() == '/') {
        return std::string(name);
    }
    return canopy::FileSystem::Join(directory, name);
}

std::optional<std::string> NormalizeRelative(std::string_view path) {
    if (!path.empty() && path.front() == '/') {
        return std::nullopt;
    }
    std::vector<std::string_view> steps;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        // With no slash left, the count is npos and substr takes the whole rest as the last step.
        const std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (step.empty() || step == ".") {
            continue;
        }
        if (step == "..") {
            // Tested at each step, not at the end: "a/../../b" pushes a, pops it, then fails on
            // the second "..".
            if (steps.empty()) {
                return std::nullopt;
            }
            steps.pop_back();
            continue;
        }
        steps.push_back(step);
    }
    std::string out;
    for (const std::string_view step : steps) {
        if (!out.empty()) {
            out += '/';
        }
        out += step;
    }
    return out;
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    // The error_code overload returns false where the other would throw. It follows links, so a
    // link to a regular file counts.
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace QuorvelTools::Core::Save::SavePaths
