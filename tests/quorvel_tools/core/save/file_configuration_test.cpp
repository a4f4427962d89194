/*
 * Checks how a FileConfiguration turns a directory mode, directory, name and extension into one
 * path, and when it refuses to. Most cases build a configuration and call GetFilePath, which
 * either gives the expected text or throws SavePathError; FindPathProblem reports the same refusal
 * without throwing. The fixture's data directory is the boundary that paths are held to unless
 * allowOutsideDataFolder is set. The last tests cover numbered names, where an index of -1 makes
 * the result depend on the files already on disk.
 */
#include "quorvel_tools/core/save/file_configuration.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/core/application.h"
#include "quorvel_tools/core/save/save_paths.h"
#include "tests/quorvel_tools/core/save/save_files.h"
#include "tests/support/engine_fixture.h"

namespace QuorvelTools::Core::Save {
namespace {

using Mode = FileConfiguration::DirectoryMode;

class FileConfigurationTest : public canopy::testing::EngineFixture {};

// Pins the values content gets when it sets nothing: an empty directory resolves to the data
// directory itself, without a trailing slash.
TEST_F(FileConfigurationTest, DefaultsNameMySaveInTheDataDirectory) {
    const FileConfiguration config;
    EXPECT_EQ(config.directoryMode, Mode::RelativeToPersistentDataPath);
    EXPECT_EQ(config.fileDirectory(), dataDir());
    EXPECT_EQ(config.GetFilePath(), dataDir() + "/mySave.save");
}

// Every path a configuration gives lies in the data folder, written without "." or ".." steps.
TEST_F(FileConfigurationTest, PathsFollowTheDirectoryModeInsideTheDataFolder) {
    struct Case {
        Mode mode;
        std::string directory;  // "<data>" stands for the persistent data directory
        std::string expected;
    };
    const std::vector<Case> cases = {
        {Mode::RelativeToPersistentDataPath, "", "<data>/name.ext"},
        {Mode::RelativeToPersistentDataPath, "slots", "<data>/slots/name.ext"},
        {Mode::RelativeToPersistentDataPath, "slots/", "<data>/slots/name.ext"},
        {Mode::RelativeToPersistentDataPath, "./slots//deep/.", "<data>/slots/deep/name.ext"},
        {Mode::RelativeToPersistentDataPath, "slots/../other", "<data>/other/name.ext"},
        {Mode::FullPath, "<data>", "<data>/name.ext"},
        {Mode::FullPath, "<data>/abs/", "<data>/abs/name.ext"},
        {static_cast<Mode>(5), "<data>/any", "<data>/any/name.ext"},  // an unnamed mode reads as a full path
    };
    // Only a leading "<data>" (6 characters) is replaced, so "slots" passes through unchanged
    // while "<data>/abs/" becomes the data directory followed by "/abs/". The text is taken by
    // value because it is edited in place.
    auto data = [&](std::string text) {
        if (text.starts_with("<data>")) {
            text.replace(0, 6, dataDir());
        }
        return text;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("directory \"" + c.directory + "\"");
        const FileConfiguration config(c.mode, data(c.directory), "name", "ext");
        EXPECT_EQ(config.GetFilePath(), data(c.expected));
        // The directory must come out as tidied as the path: "./slots//deep/." has to give the
        // data directory plus "/slots/deep", not the text that was configured.
        EXPECT_EQ(config.fileDirectory(), SavePaths::DirectoryName(data(c.expected)));
    }
}

// A configuration comes from content and from code: whatever it says, no file outside the data
// folder is named. The refusal names the field at fault.
TEST_F(FileConfigurationTest, APathThatWouldLeaveTheDataFolderIsRefusedNamingTheField) {
    using namespace std::string_literals;
    struct Case {
        Mode mode;
        std::string directory;
        std::string fileName;
        std::string fileExtension;
        const char* field;
    };
    // For a data directory "/tmp/q" this is "../q", which resolves to the data directory itself.
    // It is still refused, so a relative directory may not step above its root even when it ends
    // up inside again.
    const std::string up = "../" + SavePaths::FileName(dataDir());  // out of the data folder and back
    const std::vector<Case> cases = {
        {Mode::RelativeToPersistentDataPath, "/elsewhere/dir", "name", "ext", "directory"},
        {Mode::RelativeToPersistentDataPath, "..", "name", "ext", "directory"},
        {Mode::RelativeToPersistentDataPath, "../../x", "name", "ext", "directory"},
        {Mode::RelativeToPersistentDataPath, "a/../../x", "name", "ext", "directory"},
        {Mode::RelativeToPersistentDataPath, up, "name", "ext", "directory"},
        {Mode::RelativeToPersistentDataPath, "a\0b"s, "name", "ext", "directory"},
        {Mode::FullPath, "/abs/dir", "name", "ext", "directory"},
        {Mode::FullPath, dataDir() + "/../x", "name", "ext", "directory"},
        {Mode::FullPath, dataDir() + "-other", "name", "ext", "directory"},
        {Mode::FullPath, "rel/dir", "name", "ext", "directory"},  // relative to the working directory
        {Mode::FullPath, "", "name", "ext", "directory"},
        {static_cast<Mode>(5), "/any", "name", "ext", "directory"},
        {Mode::RelativeToPersistentDataPath, "", "", "ext", "fileName"},
        {Mode::RelativeToPersistentDataPath, "", "../x", "ext", "fileName"},
        {Mode::RelativeToPersistentDataPath, "", "a/b", "ext", "fileName"},
        {Mode::RelativeToPersistentDataPath, "", "na\0me"s, "ext", "fileName"},
        {Mode::RelativeToPersistentDataPath, "", ".", "", "fileName"},  // the file would be ".."
        {Mode::RelativeToPersistentDataPath, "", "name", "ext/../../x", "fileExtension"},
        {Mode::RelativeToPersistentDataPath, "", "name", "e\0xt"s, "fileExtension"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field +
                     (" \"" + c.directory + "\" \"" + c.fileName + "\" \"" + c.fileExtension + "\""));
        // Building a configuration with a bad path does not throw; the problem shows only when the
        // path is asked for.
        const FileConfiguration config(c.mode, c.directory, c.fileName, c.fileExtension);
        const std::optional<FileConfiguration::PathProblem> problem = config.FindPathProblem();
        // Stops the test here when no problem is found, since the next line dereferences the
        // optional.
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->field, c.field);
        try {
            static_cast<void>(config.GetFilePath());
            // Reached only when GetFilePath returned normally. It records a failure without
            // throwing, so the handler below does not run for it.
            ADD_FAILURE() << "the path was not refused";
        } catch (const SavePathError& e) {
            EXPECT_EQ(e.code(), std::errc::invalid_argument);
            // The field is searched for with its quotes, so the message must name it exactly as
            // "directory", "fileName" or "fileExtension".
            EXPECT_NE(std::string(e.what()).find("\"" + std::string(c.field) + "\""), std::string::npos)
                << e.what();
        }
    }
}

// A directory on the way to the file that is a link would lead anywhere: refused, not followed.
TEST_F(FileConfigurationTest, ALinkOnTheWayToTheFileIsRefused) {
    canopy::testing::TempDir outside;
    // "slots" is a link itself, so "slots/deep" is refused at its first step, although no "deep"
    // was made behind the link.
    std::filesystem::create_symlink(outside.path(), dataDir() + "/slots");
    std::filesystem::create_directories(dataDir() + "/real/deep");
    // Here the link sits below two ordinary directories, so looking at the first step alone would
    // miss it.
    std::filesystem::create_symlink(outside.path(), dataDir() + "/real/deep/inner");
    // The braces hold character pointers; each one becomes a string of its own for the trace and
    // the constructor.
    for (const std::string directory : {"slots", "slots/deep", "real/deep/inner"}) {
        SCOPED_TRACE(directory);
        const FileConfiguration config(Mode::RelativeToPersistentDataPath, directory, "name", "ext");
        EXPECT_THROW(static_cast<void>(config.GetFilePath()), SavePathError);
    }
    // The same two directories without the link are accepted, which shows that "inner" alone
    // caused the refusal above.
    const FileConfiguration fine(Mode::RelativeToPersistentDataPath, "real/deep", "name", "ext");
    EXPECT_EQ(fine.GetFilePath(), dataDir() + "/real/deep/name.ext");
}

// Tools that run outside the game may ask for the paths as given; the game never does.
TEST_F(FileConfigurationTest, OutsideTheDataFolderOnlyWhenAskedFor) {
    struct Case {
        Mode mode;
        std::string directory;
        std::string expected;
    };
    // With the permission the text is joined but not tidied: "../up" keeps its ".." step. An
    // absolute directory replaces the data directory even in the relative mode, and an empty full
    // path gives a bare "name.ext" with no slash in front.
    const std::vector<Case> cases = {
        {Mode::RelativeToPersistentDataPath, "/elsewhere/dir", "/elsewhere/dir/name.ext"},
        {Mode::RelativeToPersistentDataPath, "../up", dataDir() + "/../up/name.ext"},
        {Mode::FullPath, "/abs/dir", "/abs/dir/name.ext"},
        {Mode::FullPath, "rel/dir", "rel/dir/name.ext"},
        {Mode::FullPath, "", "name.ext"},
        {static_cast<Mode>(5), "/any", "/any/name.ext"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.directory);
        FileConfiguration config(c.mode, c.directory, "name", "ext");
        EXPECT_THROW(static_cast<void>(config.GetFilePath()), SavePathError);
        // Set on the object that has just refused, so the permission must be read at each
        // GetFilePath call and not settled by the constructor.
        config.allowOutsideDataFolder = true;
        EXPECT_EQ(config.GetFilePath(), c.expected);
    }
}

// The one-argument constructor splits a path at its last slash and then at the last dot of the
// file name, and GetFilePath must join the parts back to the same text, including "/x.save" in the
// root and "name.ext" without a directory.
TEST_F(FileConfigurationTest, AFullPathRebuildsItself) {
    for (const std::string path :
         {"dir/name.ext", "/abs/dir/Save.save", "name.ext", "/x.save", "a.b/c.d.e"}) {
        FileConfiguration config(path);
        EXPECT_EQ(config.directoryMode, Mode::FullPath);
        // These sample paths lie outside the data directory and would otherwise be refused.
        config.allowOutsideDataFolder = true;
        EXPECT_EQ(config.GetFilePath(), path);
    }
    const std::string inside = dataDir() + "/dir/Save.save";
    EXPECT_EQ(FileConfiguration(inside).GetFilePath(), inside)
        << "a full path in the data folder is taken as it is";
    // Dots in the directory do not count: "a.b/c.d.e" has its last slash after "a.b", and the last
    // dot after it leaves "c.d" and "e".
    const FileConfiguration split("a.b/c.d.e");
    EXPECT_EQ(split.directory, "a.b");
    EXPECT_EQ(split.fileName, "c.d");
    EXPECT_EQ(split.fileExtension, "e");
}

// Indexes below 2, negative ones included, give the bare name. Four digits are a minimum width and
// not a limit: 999 is padded to 0999, while 12345 keeps its five digits.
TEST(FileIterationName, NumbersFromTwoWithFourDigits) {
    const std::vector<std::pair<int, std::string>> cases = {
        {-3, "mySave"},     {0, "mySave"},        {1, "mySave"},
        {2, "mySave_0002"}, {999, "mySave_0999"}, {12345, "mySave_12345"},
    };
    for (const auto& [iteration, expected] : cases) {
        EXPECT_EQ(FileConfiguration::GetFileIterationName("mySave", iteration), expected) << iteration;
    }
}

// An index of -1 asks for a search of the disk, and an index of 0 or more is used as given. The
// base stays the same throughout, so each result differs only by the files written in between.
TEST_F(FileConfigurationTest, CreateIterationFromFindsTheFirstFreeName) {
    const FileConfiguration base(Mode::RelativeToPersistentDataPath, "slots", "game", "save");
    const std::string dir = dataDir() + "/slots";

    // Nothing has been written yet, so the search ends at the bare name.
    FileConfiguration next = FileConfiguration::CreateIterationFrom(base, -1);
    EXPECT_EQ(next.directoryMode, Mode::FullPath);
    EXPECT_EQ(next.directory, dir) << "the resolved directory, not the relative one";
    EXPECT_EQ(next.GetFilePath(), dir + "/game.save");

    testing::WriteBytes(dir + "/game.save", "{}");
    EXPECT_EQ(FileConfiguration::CreateIterationFrom(base, -1).GetFilePath(), dir + "/game_0002.save")
        << "indexes 0 and 1 both give the bare name";
    testing::WriteBytes(dir + "/game_0002.save", "{}");
    EXPECT_EQ(FileConfiguration::CreateIterationFrom(base, -1).GetFilePath(), dir + "/game_0003.save");

    // 0003 is still free at this point, yet 7 is taken literally.
    EXPECT_EQ(FileConfiguration::CreateIterationFrom(base, 7).GetFilePath(), dir + "/game_0007.save");
    EXPECT_EQ(FileConfiguration::CreateIterationFrom(base, 0).GetFilePath(), dir + "/game.save")
        << "an explicit index does not look at the disk";
}

}  // namespace
}  // namespace QuorvelTools::Core::Save
