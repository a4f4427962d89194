#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "quorvel_tools/core/save/file_configuration.h"

namespace QuorvelTools::Core::Save {

/// A record's file path, kept between saves: FileConfiguration::GetFilePath() builds it anew from
/// strings each time, and a save written at every win would allocate for nothing. Worked out again
/// whenever the configuration or the data folder differs from the last call's; otherwise only the
/// disk is looked at again, as GetFilePath does each time: a directory on the way that has become
/// a link is refused with the same SavePathError.
class SavePathCache {
public:
    /// What `config.GetFilePath()` gives, and throws as it does. The reference holds until the next call.
    [[nodiscard]] const std::string& PathOf(const FileConfiguration& config);

private:
    [[nodiscard]] bool Matches(const FileConfiguration& config) const;
    void Remember(const FileConfiguration& config);

    bool kept_ = false;
    FileConfiguration key_;
    std::string root_;  // the data folder the path was made under
    std::string path_;
    // Where the directories below the data folder end in `path_`: those GetFilePath checks for links.
    std::vector<std::size_t> directories_;
    std::string probe_;  // one of them, as a path of its own
};

}  // namespace QuorvelTools::Core::Save
