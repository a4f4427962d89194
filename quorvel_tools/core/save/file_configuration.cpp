/*
 * Turns a configuration into a file path and refuses one that would leave the data folder. The
 * checks come in two stages: FindPathProblem judges the text alone, then fileDirectory repeats the
 * directory check and walks the disk looking for links. GetFilePath runs both, and
 * CreateIterationFrom builds numbered siblings on top of them. The fields are public and can
 * change at any time, so nothing is cached and each request for a path checks again.
 */
#include "quorvel_tools/core/save/file_configuration.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <limits>
#include <string_view>
#include <utility>

#include "platform/content/record.h"
#include "platform/content/type_registry.h"
#include "platform/core/application.h"
#include "platform/core/file_system.h"
#include "quorvel_tools/core/save/save_paths.h"

namespace QuorvelTools::Core::Save {

CANOPY_REGISTER_ENUM(FileConfiguration::DirectoryMode,
                     {"RelativeToPersistentDataPath",
                      FileConfiguration::DirectoryMode::RelativeToPersistentDataPath},
                     {"FullPath", FileConfiguration::DirectoryMode::FullPath});

CANOPY_DESCRIBE_RECORD(FileConfiguration) {
    // allowOutsideDataFolder is left out on purpose: listing it would let content switch the
    // checks off.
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

// Nothing is checked here; a path outside the data folder is refused only when the directory or
// file path is asked for.
FileConfiguration::FileConfiguration(const std::string& fullpath)
    : directoryMode(DirectoryMode::FullPath),
      directory(SavePaths::DirectoryName(fullpath)),
      fileName(SavePaths::FileNameWithoutExtension(fullpath)),
      fileExtension(SavePaths::Extension(fullpath)) {
    if (!fileExtension.empty()) {
        fileExtension.erase(0, 1);
    }
}

namespace {

using Problem = FileConfiguration::PathProblem;

// Text for a message, with a NUL shown as \0.
std::string Shown(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // Text read through what() ends at the first NUL, so a raw one would cut the message
        // short.
        if (c == '\0') {
            out += "\\0";
        } else {
            out += c;
        }
    }
    return out;
}

// The data folder as it is written, without a trailing separator ("/" stays "/").
std::string DataFolder() {
    std::string root = canopy::Application::persistentDataPath();
    // BelowDataFolder compares text, so "/data/app//" has to become "/data/app" first.
    while (root.size() > 1 && root.back() == '/') {
        root.pop_back();
    }
    return root;
}

// The part of a full `directory` below `root`: "" for the data folder itself, nullopt when the
// directory does not start there.
std::optional<std::string_view> BelowDataFolder(std::string_view directory, const std::string& root) {
    // An empty root would make the prefix "/" and let every absolute directory pass.
    if (root.empty()) {
        return std::nullopt;
    }
    if (directory == root) {
        return std::string_view();
    }
    // The closing separator keeps "/data/app2" from counting as inside "/data/app". A root of "/"
    // already ends with one.
    const std::string prefix = root == "/" ? root : root + "/";
    if (directory.starts_with(prefix)) {
        return directory.substr(prefix.size());
    }
    return std::nullopt;
}

// The directory of `config` below the data folder, without "." or ".." steps, or what is wrong with it.
struct BelowOrProblem {
    std::string below;
    std::optional<Problem> problem;
};

BelowOrProblem ResolveBelow(const FileConfiguration& config, const std::string& root) {
    const std::string& directory = config.directory;
    auto problem = [](std::string what) { return BelowOrProblem{{}, Problem{"directory", std::move(what)}}; };
    // Checked first, so the messages below can quote the directory without carrying a NUL.
    if (directory.find('\0') != std::string::npos) {
        return problem("holds a NUL character");
    }
    std::string_view relative = directory;
    if (config.directoryMode == FileConfiguration::DirectoryMode::RelativeToPersistentDataPath) {
        if (!relative.empty() && relative.front() == '/') {
            return problem(fmt::format(
                "is rooted (\"{}\"); a save's directory is relative to the data folder", directory));
        }
    } else {  // FullPath, and any other value, names the directory itself
        // Only the start of the text is compared: under "/data/app", the directory
        // "/data/app/../x" passes here as "../x". NormalizeRelative must therefore run on the
        // result in both modes.
        const std::optional<std::string_view> below = BelowDataFolder(relative, root);
        if (!below) {
            return problem(fmt::format("(\"{}\") is not in the data folder (\"{}\")", directory, root));
        }
        relative = *below;
    }
    std::optional<std::string> normalized = SavePaths::NormalizeRelative(relative);
    if (!normalized) {
        return problem(fmt::format("climbs out of the data folder (\"{}\")", directory));
    }
    return {std::move(*normalized), std::nullopt};
}

// What is wrong with a name that must be one file name's part.
std::optional<Problem> NameProblem(const char* field, const std::string& value, const char* kind,
                                   bool mayBeEmpty) {
    if (value.empty() && !mayBeEmpty) {
        return Problem{field, "is empty"};
    }
    if (value.find('\0') != std::string::npos) {
        return Problem{field, "holds a NUL character"};
    }
    if (value.find('/') != std::string::npos) {
        return Problem{field, fmt::format("holds a '/' (\"{}\"): it is {}, not a path", value, kind)};
    }
    return std::nullopt;
}

[[noreturn]] void Refuse(const FileConfiguration& config, const Problem& problem) {
    // The name and extension go through Shown because they may hold the very NUL being reported.
    // The problem's own text quotes a value only after its NUL check has passed.
    throw SavePathError(fmt::format("[Save] The save \"{}.{}\" is refused: its \"{}\" {}",
                                    Shown(config.fileName), Shown(config.fileExtension), problem.field,
                                    problem.what));
}

}  // namespace

std::optional<FileConfiguration::PathProblem> FileConfiguration::FindPathProblem() const {
    if (allowOutsideDataFolder) {
        return std::nullopt;
    }
    if (BelowOrProblem resolved = ResolveBelow(*this, DataFolder()); resolved.problem) {
        return resolved.problem;
    }
    if (auto problem = NameProblem("fileName", fileName, "a name", false)) {
        return problem;
    }
    if (auto problem = NameProblem("fileExtension", fileExtension, "an extension", true)) {
        return problem;
    }
    // GetFilePath puts a dot between name and extension, so "." with "" becomes "..". A name of
    // ".." is no such case: it gives "...", an ordinary file name.
    if (fileName == "." && fileExtension.empty()) {
        return Problem{"fileName", "makes the file name \"..\" with its empty extension: the folder above"};
    }
    return std::nullopt;
}

std::string FileConfiguration::fileDirectory() const {
    if (allowOutsideDataFolder) {
        if (directoryMode == DirectoryMode::RelativeToPersistentDataPath) {
            return SavePaths::Combine(canopy::Application::persistentDataPath(), directory);
        }
        return directory;
    }
    // Read once, so the directory is checked against the same root it is joined to at the end.
    const std::string root = DataFolder();
    BelowOrProblem resolved = ResolveBelow(*this, root);
    if (resolved.problem) {
        Refuse(*this, *resolved.problem);
    }
    if (resolved.below.empty()) {
        return root;
    }
    // A link among the directories below the data folder would lead anywhere: refused. Those not
    // made yet are made by the save, as directories.
    std::string on = root;
    // For "slots/a" the loop tests root/slots, then root/slots/a; the root itself is not tested.
    // This is a view into resolved.below, which must stay unchanged until the loop ends.
    std::string_view rest = resolved.below;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        on = canopy::FileSystem::Join(on, rest.substr(0, slash));
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        struct stat st {};
        // lstat describes the link itself; stat would follow it, and S_ISLNK could never be true.
        // Below a directory that does not exist there is nothing left to test, so the walk stops.
        if (::lstat(on.c_str(), &st) != 0) {
            break;
        }
        if (S_ISLNK(st.st_mode)) {
            Refuse(*this, Problem{"directory",
                                  fmt::format("passes through the link '{}', which is not followed", on)});
        }
    }
    return canopy::FileSystem::Join(root, resolved.below);
}

std::string FileConfiguration::GetFilePath() const {
    // fileDirectory knows nothing of the name and extension, so this call is what checks them. It
    // also means a bad name is reported ahead of a link on the way.
    if (const std::optional<PathProblem> problem = FindPathProblem()) {
        Refuse(*this, *problem);
    }
    return SavePaths::Combine(fileDirectory(), fileName + "." + fileExtension);
}

std::string FileConfiguration::GetFileIterationName(const std::string& fileName, int iteration) {
    // Iterations 0 and 1 both give the plain name, so numbering starts at _0002. Four digits is a
    // minimum: 12345 gives "_12345".
    if (iteration < 2) {
        return fileName;
    }
    return fmt::format("{}_{:04d}", fileName, iteration);
}

FileConfiguration FileConfiguration::CreateIterationFrom(const FileConfiguration& fileConfig,
                                                         int iterationIndex) {
    // Resolved once, so a refused directory throws before any sibling is made. The siblings hold
    // the result as a FullPath directory, whichever mode the source used.
    const std::string dir = fileConfig.fileDirectory();
    auto iteration = [&](int index) {
        FileConfiguration next(DirectoryMode::FullPath, dir, GetFileIterationName(fileConfig.fileName, index),
                               fileConfig.fileExtension);
        // The constructor does not take this flag. Without the copy, a source allowed outside the
        // data folder would have its siblings refused by GetFilePath.
        next.allowOutsideDataFolder = fileConfig.allowOutsideDataFolder;
        return next;
    };
    if (iterationIndex != -1) {
        return iteration(iterationIndex);
    }
    // No upper bound in practice; the guard only keeps the counter from overflowing.
    for (int index = 0; index < std::numeric_limits<int>::max(); ++index) {
        // Indexes 0 and 1 test the same path, so when mySave.save exists the next candidate is
        // mySave_0002.save. The search creates no file: a second call before the caller writes one
        // returns the same configuration.
        FileConfiguration candidate = iteration(index);
        if (!SavePaths::FileExists(candidate.GetFilePath())) {
            return candidate;
        }
    }
    // Reached only when every earlier name is taken; this last one is returned without testing
    // whether its file exists.
    return iteration(std::numeric_limits<int>::max());
}

}  // namespace QuorvelTools::Core::Save
