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

bool FileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace QuorvelTools::Core::Save::SavePaths
