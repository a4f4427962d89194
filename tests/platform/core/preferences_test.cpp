#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/application.h"
#include "platform/core/file_system.h"
#include "platform/core/preferences.h"
#include "tests/support/engine_fixture.h"

namespace canopy::testing {
namespace {

class PreferenceFile : public EngineFixture {};

TEST_F(PreferenceFile, ValuesSurviveARestart) {
    Preferences::SetString("AppVersion", "1.2.3");
    Preferences::SetInt("level", 7);
    Preferences::SetFloat("volume", 0.25f);
    EXPECT_TRUE(Preferences::Save());
    RestartEngine();
    EXPECT_EQ(Preferences::GetString("AppVersion", "0.0.0"), "1.2.3");
    EXPECT_EQ(Preferences::GetInt("level"), 7);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("volume"), 0.25f);
    EXPECT_EQ(Preferences::GetString("missing", "fallback"), "fallback");
    EXPECT_EQ(Preferences::GetInt("AppVersion", -1), -1) << "a value of another kind reads as the fallback";
    Preferences::DeleteKey("level");
    EXPECT_FALSE(Preferences::HasKey("level"));
}

TEST_F(PreferenceFile, EngineShutdownSavesChanges) {
    Preferences::SetString("k", "v");
    RestartEngine();
    EXPECT_EQ(Preferences::GetString("k"), "v");
}

TEST_F(PreferenceFile, ABrokenFileIsSetAsideAndReported) {
    const std::string path = dataDir_.File("preferences.json");
    std::ofstream(path) << "{ not json";
    EXPECT_EQ(Preferences::GetString("AppVersion", "0.0.0"), "0.0.0");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "preferences.json"));
    EXPECT_TRUE(std::filesystem::exists(path + ".bad"));
    Preferences::SetString("AppVersion", "2.0.0");
    EXPECT_TRUE(Preferences::Save());
    RestartEngine();
    EXPECT_EQ(Preferences::GetString("AppVersion"), "2.0.0");
}

TEST_F(PreferenceFile, AnUnwritableDirectoryReportsFailure) {
    Application::SetPersistentDataPath("/proc/canopy-cannot-write-here");
    Preferences::SetString("k", "v");
    EXPECT_FALSE(Preferences::Save());
    EXPECT_GE(log.Count(LogLevel::Error), 1);
}

TEST(AtomicWrite, ReplacesWholeOrNotAtAll) {
    TempDir dir;
    const std::string path = dir.File("f.txt");
    ASSERT_FALSE(FileSystem::WriteFileAtomic(path, "old"));
    ASSERT_FALSE(FileSystem::WriteFileAtomic(path, "new contents"));
    EXPECT_EQ(FileSystem::ReadFile(path).value_or(""), "new contents");
    EXPECT_TRUE(FileSystem::WriteFileAtomic(dir.File("missing-dir/f.txt"), "x"));
    // No temporary files are left behind.
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) {
        ++files;
    }
    EXPECT_EQ(files, 1);
}

}  // namespace
}  // namespace canopy::testing
