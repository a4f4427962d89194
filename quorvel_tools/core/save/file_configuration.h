#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "platform/content/serializable.h"
#include "quorvel_tools/core/save/save_fields.h"
#include "quorvel_tools/core/save/save_path_error.h"

namespace QuorvelTools::Core::Save {

/// Where a record's file lives: a directory (relative to the persistent data directory, or as given),
/// a file name and an extension. In content it is a nested record of the asset that keeps it
/// ("saveConfig": {"directoryMode": "RelativeToPersistentDataPath", "directory": "slots", ...}).
///
/// A content file (or a caller) must not decide that a save lives outside the data folder: every
/// path a configuration gives lies in it. A relative directory may not be rooted nor climb out with
/// "..", a FullPath directory must be the data folder or lie in it, the directories on the way from
/// the data folder to the file must not be links, and the name and extension are names, not paths
/// (no '/', no NUL, a name not empty). A configuration that breaks one of these is refused with
/// SavePathError, naming the field at fault. Tools that run outside the game may set
/// allowOutsideDataFolder to use the paths as given.
class FileConfiguration {
public:
    /// How `directory` is read: relative to the persistent data directory, or as a full path.
    enum class DirectoryMode : std::int32_t {
        RelativeToPersistentDataPath = 0,
        FullPath = 1,
    };

    /// Why a configuration's file would not lie in the data folder.
    struct PathProblem {
        std::string field;  ///< "directory", "fileName" or "fileExtension"
        std::string what;   ///< what is wrong with it, as a phrase after the field's name
    };

    /// Where the file lives: how the directory is read, the directory, the file name and the extension
    /// (without the leading dot).
    ///@{
    DirectoryMode directoryMode = DirectoryMode::RelativeToPersistentDataPath;
    std::string directory;
    std::string fileName = "mySave";
    std::string fileExtension = "save";  // without the leading dot
    ///@}
    /// For tools that run outside the game only: the paths as given (a FullPath directory unchanged,
    /// a rooted directory in place of the data folder, ".." steps kept, links followed). The game
    /// never sets it; it is not read from content nor written to a file.
    bool allowOutsideDataFolder = false;

    FileConfiguration() = default;
    /// A configuration of these four parts.
    FileConfiguration(DirectoryMode directoryMode, std::string directory, std::string fileName,
                      std::string fileExtension);
    /// The configuration of an existing path: FullPath mode, its directory, name and extension.
    explicit FileConfiguration(const std::string& fullpath);

    /// The resolved directory: the persistent data directory joined with `directory` in relative
    /// mode, `directory` itself otherwise; written without "." or ".." steps. Throws SavePathError
    /// when it would not lie in the data folder (see above).
    [[nodiscard]] std::string fileDirectory() const;
    /// fileDirectory() joined with fileName + "." + fileExtension. Throws SavePathError as
    /// fileDirectory() does, and for a name or extension that is no file name.
    [[nodiscard]] std::string GetFilePath() const;
    /// What makes the configuration name a place outside the data folder, without looking at the
    /// disk (the links on the way are found by fileDirectory()); nullopt when nothing does, and
    /// always with allowOutsideDataFolder.
    [[nodiscard]] std::optional<PathProblem> FindPathProblem() const;

    /// `fileName` below iteration 2; from 2 on, `fileName` + "_" + the iteration with at least four
    /// digits ("mySave_0002").
    [[nodiscard]] static std::string GetFileIterationName(const std::string& fileName, int iteration);
    /// The numbered sibling of `fileConfig`; with -1, the first one whose file does not exist yet.
    /// Throws SavePathError when `fileConfig` is refused.
    [[nodiscard]] static FileConfiguration CreateIterationFrom(const FileConfiguration& fileConfig,
                                                               int iterationIndex);

    /// The fields written with the record that keeps the configuration, in this order.
    static constexpr auto SaveFields() {
        return std::tuple{Field("directoryMode", &FileConfiguration::directoryMode),
                          Field("directory", &FileConfiguration::directory),
                          Field("fileName", &FileConfiguration::fileName),
                          Field("fileExtension", &FileConfiguration::fileExtension)};
    }

    CANOPY_RECORD(FileConfiguration);
};

}  // namespace QuorvelTools::Core::Save
