#include "quorvel_tools/core/save/file_configuration.h"

#include <fmt/format.h>

#include <limits>
#include <utility>

#include "platform/core/application.h"
#include "quorvel_tools/core/save/save_paths.h"

namespace QuorvelTools::Core::Save {

CANOPY_REGISTER_ENUM(FileConfiguration::DirectoryMode,
                     {"RelativeToPersistentDataPath",
                      FileConfiguration::DirectoryMode::RelativeToPersistentDataPath},
                     {"FullPath", FileConfiguration::DirectoryMode::FullPath});

CANOPY_DESCRIBE_RECORD(FileConfiguration) {
    record.Field("directoryMode", &FileConfiguration::directoryMode)
        .Field("directory", &FileConfiguration::directory)
        .Field("fileName", &FileConfiguration::fileName)
        .Field("fileExtension", &FileConfiguration::fileExtension);
}

FileConfiguration::FileConfiguration(DirectoryMode directoryMode, std::string directory, std::string fileName,
                                     std::string fileExtension)
    : directoryMode(directoryMode),
      directory(std::move(directory)),
      fileName(std::move(fileName)),
      fileExtension(std::move(fileExtension)) {}

FileConfiguration::FileConfiguration(const std::string& fullpath)
    : directoryMode(DirectoryMode::FullPath),
      directory(SavePaths::DirectoryName(fullpath)),
      fileName(SavePaths::FileNameWithoutExtension(fullpath)),
      fileExtension(SavePaths::Extension(fullpath)) {
    if (!fileExtension.empty()) {
        fileExtension.erase(0, 1);
    }
}

std::string FileConfiguration::fileDirectory() const {
    if (directoryMode == DirectoryMode::RelativeToPersistentDataPath) {
        return SavePaths::Combine(canopy::Application::persistentDataPath(), directory);
    }
    return directory;
}

std::string FileConfiguration::GetFilePath() const {
    return SavePaths::Combine(fileDirectory(), fileName + "." + fileExtension);
}

std::string FileConfiguration::GetFileIterationName(const std::string& fileName, int iteration) {
    if (iteration < 2) {
        return fileName;
    }
    return fmt::format("{}_{:04d}", fileName, iteration);
}

FileConfiguration FileConfiguration::CreateIterationFrom(const FileConfiguration& fileConfig,
                                                         int iterationIndex) {
    const std::string dir = fileConfig.fileDirectory();
    auto iteration = [&](int index) {
        return FileConfiguration(DirectoryMode::FullPath, dir,
                                 GetFileIterationName(fileConfig.fileName, index), fileConfig.fileExtension);
    };
    if (iterationIndex != -1) {
        return iteration(iterationIndex);
    }
    // No upper bound in practice; the guard only keeps the counter from overflowing.
    for (int index = 0; index < std::numeric_limits<int>::max(); ++index) {
        FileConfiguration candidate = iteration(index);
        if (!SavePaths::FileExists(candidate.GetFilePath())) {
            return candidate;
        }
    }
    return iteration(std::numeric_limits<int>::max());
}

}  // namespace QuorvelTools::Core::Save
