#pragma once
// Where a record's file lives: a directory (relative to the persistent data directory, or as given),
// a file name and an extension. In content it is a nested record of the asset that keeps it
// ("saveConfig": {"directoryMode": "FullPath", "directory": "...", ...}).

#include <cstdint>
#include <string>
#include <tuple>

#include "platform/content/record.h"
#include "quorvel_tools/core/save/save_fields.h"

namespace QuorvelTools::Core::Save {

class FileConfiguration {
public:
    enum class DirectoryMode : std::int32_t {
        RelativeToPersistentDataPath = 0,
        FullPath = 1,
    };

    DirectoryMode directoryMode = DirectoryMode::RelativeToPersistentDataPath;
    std::string directory;
    std::string fileName = "mySave";
    std::string fileExtension = "save";  // without the leading dot

    FileConfiguration() = default;
    FileConfiguration(DirectoryMode directoryMode, std::string directory, std::string fileName,
                      std::string fileExtension);
    // The configuration of an existing path: FullPath mode, its directory, name and extension.
    explicit FileConfiguration(const std::string& fullpath);

    // The resolved directory: the persistent data directory joined with `directory` in relative
    // mode, `directory` unchanged otherwise.
    [[nodiscard]] std::string fileDirectory() const;
    // fileDirectory() joined with fileName + "." + fileExtension.
    [[nodiscard]] std::string GetFilePath() const;

    // `fileName` below iteration 2; from 2 on, `fileName` + "_" + the iteration with at least four
    // digits ("mySave_0002").
    [[nodiscard]] static std::string GetFileIterationName(const std::string& fileName, int iteration);
    // The numbered sibling of `fileConfig`; with -1, the first one whose file does not exist yet.
    [[nodiscard]] static FileConfiguration CreateIterationFrom(const FileConfiguration& fileConfig,
                                                               int iterationIndex);

    static constexpr auto SaveFields() {
        return std::tuple{Field("directoryMode", &FileConfiguration::directoryMode),
                          Field("directory", &FileConfiguration::directory),
                          Field("fileName", &FileConfiguration::fileName),
                          Field("fileExtension", &FileConfiguration::fileExtension)};
    }

    CANOPY_RECORD(FileConfiguration);
};

}  // namespace QuorvelTools::Core::Save
