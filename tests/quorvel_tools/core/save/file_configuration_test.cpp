#include "quorvel_tools/core/save/file_configuration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/application.h"
#include "tests/quorvel_tools/core/save/save_files.h"
#include "tests/support/engine_fixture.h"

namespace QuorvelTools::Core::Save {
namespace {

using Mode = FileConfiguration::DirectoryMode;

class FileConfigurationTest : public canopy::testing::EngineFixture {};

TEST_F(FileConfigurationTest, DefaultsNameMySaveInTheDataDirectory) {
    const FileConfiguration config;
    EXPECT_EQ(config.directoryMode, Mode::RelativeToPersistentDataPath);
    EXPECT_EQ(config.fileDirectory(), dataDir());
    EXPECT_EQ(config.GetFilePath(), dataDir() + "/mySave.save");
}

TEST_F(FileConfigurationTest, PathsFollowTheDirectoryMode) {
    struct Case {
        Mode mode;
        std::string directory;
        std::string expected;  // "<data>" stands for the persistent data directory
    };
    const std::vector<Case> cases = {
        {Mode::RelativeToPersistentDataPath, "", "<data>/name.ext"},
        {Mode::RelativeToPersistentDataPath, "slots", "<data>/slots/name.ext"},
        {Mode::RelativeToPersistentDataPath, "slots/", "<data>/slots/name.ext"},
        {Mode::RelativeToPersistentDataPath, "/elsewhere/dir", "/elsewhere/dir/name.ext"},
        {Mode::FullPath, "/abs/dir", "/abs/dir/name.ext"},
        {Mode::FullPath, "rel/dir", "rel/dir/name.ext"},
        {Mode::FullPath, "", "name.ext"},
        {static_cast<Mode>(5), "/any", "/any/name.ext"},  // an unnamed mode reads as a full path
    };
    for (const Case& c : cases) {
        const FileConfiguration config(c.mode, c.directory, "name", "ext");
        std::string expected = c.expected;
        if (expected.starts_with("<data>")) {
            expected.replace(0, 6, dataDir());
        }
        EXPECT_EQ(config.GetFilePath(), expected) << "directory \"" << c.directory << "\"";
    }
}

TEST_F(FileConfigurationTest, AFullPathRebuildsItself) {
    for (const std::string path :
         {"dir/name.ext", "/abs/dir/Save.save", "name.ext", "/x.save", "a.b/c.d.e"}) {
        const FileConfiguration config(path);
        EXPECT_EQ(config.directoryMode, Mode::FullPath);
        EXPECT_EQ(config.GetFilePath(), path);
    }
    const FileConfiguration split("a.b/c.d.e");
    EXPECT_EQ(split.directory, "a.b");
    EXPECT_EQ(split.fileName, "c.d");
    EXPECT_EQ(split.fileExtension, "e");
}

TEST(FileIterationName, NumbersFromTwoWithFourDigits) {
    const std::vector<std::pair<int, std::string>> cases = {
        {-3, "mySave"},     {0, "mySave"},        {1, "mySave"},
        {2, "mySave_0002"}, {999, "mySave_0999"}, {12345, "mySave_12345"},
    };
    for (const auto& [iteration, expected] : cases) {
        EXPECT_EQ(FileConfiguration::GetFileIterationName("mySave", iteration), expected) << iteration;
    }
}

TEST_F(FileConfigurationTest, CreateIterationFromFindsTheFirstFreeName) {
    const FileConfiguration base(Mode::RelativeToPersistentDataPath, "slots", "game", "save");
    const std::string dir = dataDir() + "/slots";

    FileConfiguration next = FileConfiguration::CreateIterationFrom(base, -1);
    EXPECT_EQ(next.directoryMode, Mode::FullPath);
    EXPECT_EQ(next.directory, dir) << "the resolved directory, not the relative one";
    EXPECT_EQ(next.GetFilePath(), dir + "/game.save");

    testing::WriteBytes(dir + "/game.save", "{}");
    EXPECT_EQ(FileConfiguration::CreateIterationFrom(base, -1).GetFilePath(), dir + "/game_0002.save")
        << "indexes 0 and 1 both give the bare name";
    testing::WriteBytes(dir + "/game_0002.save", "{}");
    EXPECT_EQ(FileConfiguration::CreateIterationFrom(base, -1).GetFilePath(), dir + "/game_0003.save");

    EXPECT_EQ(FileConfiguration::CreateIterationFrom(base, 7).GetFilePath(), dir + "/game_0007.save");
    EXPECT_EQ(FileConfiguration::CreateIterationFrom(base, 0).GetFilePath(), dir + "/game.save")
        << "an explicit index does not look at the disk";
}

}  // namespace
}  // namespace QuorvelTools::Core::Save
