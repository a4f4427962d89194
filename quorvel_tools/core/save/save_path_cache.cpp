#include "quorvel_tools/core/save/save_path_cache.h"

#include <sys/stat.h>

#include "platform/core/application.h"

namespace QuorvelTools::Core::Save {

bool SavePathCache::Matches(const FileConfiguration& config) const {
    return kept_ && config.directoryMode == key_.directoryMode && config.directory == key_.directory &&
           config.fileName == key_.fileName && config.fileExtension == key_.fileExtension &&
           config.allowOutsideDataFolder == key_.allowOutsideDataFolder &&
           canopy::Application::persistentDataPath() == root_;
}

void SavePathCache::Remember(const FileConfiguration& config) {
    kept_ = false;
    path_ = config.GetFilePath();  // throws for a refused configuration, which is then not kept
    directories_.clear();
    const std::string& root = canopy::Application::persistentDataPath();
    if (!config.allowOutsideDataFolder) {
        // The data folder as FileConfiguration writes it (without trailing separators), which the path
        // starts with; each separator after it, up to the file's name, ends a directory it checks.
        std::size_t rootLength = root.size();
        while (rootLength > 1 && root[rootLength - 1] == '/') {
            --rootLength;
        }
        if (path_.compare(0, rootLength, root, 0, rootLength) != 0) {
            return;  // not the shape expected: worked out at every call instead
        }
        const std::size_t nameAt = path_.rfind('/');
        for (std::size_t at = rootLength + 1; nameAt != std::string::npos && at <= nameAt; ++at) {
            if (path_[at] == '/') {
                directories_.push_back(at);
            }
        }
    }
    key_ = config;
    root_ = root;
    kept_ = true;
}

const std::string& SavePathCache::PathOf(const FileConfiguration& config) {
    if (!Matches(config)) {
        Remember(config);
        return path_;
    }
    for (const std::size_t end : directories_) {
        probe_.assign(path_, 0, end);
        struct stat st {};
        if (::lstat(probe_.c_str(), &st) != 0) {
            break;  // not made yet: the save makes it, as a directory
        }
        if (S_ISLNK(st.st_mode)) {
            Remember(config);  // refused there, with the reason
            break;
        }
    }
    return path_;
}

}  // namespace QuorvelTools::Core::Save
