/*
 * Runs the preferences store against a real preferences.json in the fixture's data directory and
 * checks what a restart, a damaged file or an odd value leaves behind. Values go in through the
 * setters or as text written straight to the file, and come out through the getters, the file
 * itself and the captured log. A test that writes the file by hand does so before its first lookup
 * or restarts the engine afterwards, so that the answers come from disk. The last test needs no
 * engine and checks the atomic file write alone.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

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
    // Drops the values held in memory, so the lookups below can only be answered from the saved
    // file.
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
    // There is no Save call here: the value reaches the file only through the shutdown inside
    // RestartEngine.
    Preferences::SetString("k", "v");
    RestartEngine();
    EXPECT_EQ(Preferences::GetString("k"), "v");
}

TEST_F(PreferenceFile, ABrokenFileIsSetAsideAndReported) {
    const std::string path = dataDir_.File("preferences.json");
    // The stream is a temporary, closed and flushed at the end of this statement, so the whole
    // text is on disk before the first lookup loads it.
    std::ofstream(path) << "{ not json";
    EXPECT_EQ(Preferences::GetString("AppVersion", "0.0.0"), "0.0.0");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "preferences.json"));
    EXPECT_TRUE(std::filesystem::exists(path + ".bad"));
    // With the broken file moved away its path is free again, so saving must work as if there had
    // been no file.
    Preferences::SetString("AppVersion", "2.0.0");
    EXPECT_TRUE(Preferences::Save());
    RestartEngine();
    EXPECT_EQ(Preferences::GetString("AppVersion"), "2.0.0");
}

// A file that can't be read counts as JSON null, which fails the caller's comparison instead of
// throwing.
nlohmann::json ReadJsonFile(const std::string& path) {
    return nlohmann::json::parse(FileSystem::ReadFile(path).value_or("null"));
}

TEST_F(PreferenceFile, ValuesThatFitNoKindAreWrittenBackAsTheyWere) {
    const std::string path = dataDir_.File("preferences.json");
    // The numbers lie just past a limit: 2147483648 is one above the largest int, -2147483649 one
    // below the smallest, 18446744073709551615 is beyond int64, and 1e39 is over the float maximum
    // of about 3.4e38. The other entries are JSON types that no getter returns.
    const nlohmann::json kept = nlohmann::json::parse(R"({
        "past int": 2147483648, "below int": -2147483649, "past int64": 18446744073709551615,
        "past float": 1e39, "flag": true, "none": null, "list": [1, "a"], "table": {"k": 1}
    })");
    std::ofstream(path) << kept.dump();
    // The key exists although each getter falls back, so HasKey alone doesn't promise a usable
    // value.
    for (const auto& [key, value] : kept.items()) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(Preferences::HasKey(key));
        EXPECT_EQ(Preferences::GetInt(key, 7), 7);
        EXPECT_EQ(Preferences::GetFloat(key, 0.5f), 0.5f);
        EXPECT_EQ(Preferences::GetString(key, "fallback"), "fallback");
    }
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "past int"));
    Preferences::SetInt("level", 3);  // makes the store save
    ASSERT_TRUE(Preferences::Save());
    // Comparing the whole document shows both that the new key was added and that no unusable
    // entry was dropped or altered.
    nlohmann::json expected = kept;
    expected["level"] = 3;
    EXPECT_EQ(ReadJsonFile(path), expected);
}

TEST_F(PreferenceFile, ValuesAtTheEdgesOfTheirKindsSurvive) {
    const std::string path = dataDir_.File("preferences.json");
    std::ofstream(path) << R"({"max": 2147483647, "min": -2147483648, "big": 3.4e38, "tiny": -3.4e38})";
    EXPECT_EQ(Preferences::GetInt("max"), 2147483647);
    // Written as a subtraction because 2147483648 doesn't fit an int, so negating it would give a
    // wider type.
    EXPECT_EQ(Preferences::GetInt("min"), -2147483647 - 1);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("big"), 3.4e38f);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("tiny"), -3.4e38f);
}

TEST_F(PreferenceFile, ANonFiniteFloatIsNeverStored) {
    Preferences::SetFloat("volume", 0.5f);
    // JSON has no way to write infinity or NaN. "volume" already has a value, which must stay;
    // "other" has none, and must not come into being.
    for (const float bad : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()}) {
        Preferences::SetFloat("volume", bad);
        Preferences::SetFloat("other", bad);
    }
    EXPECT_EQ(Preferences::GetFloat("volume"), 0.5f);
    EXPECT_FALSE(Preferences::HasKey("other"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "volume"));
    ASSERT_TRUE(Preferences::Save());
    // 0.5 is exact in binary, so the float and the parsed double compare equal.
    EXPECT_EQ(ReadJsonFile(dataDir_.File("preferences.json")), nlohmann::json({{"volume", 0.5}}));
}

TEST_F(PreferenceFile, AFileThatCannotBeReadIsLeftAloneAndNotSavedOver) {
    const std::string path = dataDir_.File("preferences.json");
    TempDir outside;
    const std::string elsewhere = outside.File("preferences.json");
    // If a link were followed, this value would show up in the lookup below.
    std::ofstream(elsewhere) << R"({"AppVersion": "from elsewhere"})";
    // Things at the path that are not a readable regular file. None may hang the start, and a link
    // is not followed wherever it points.
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        // Text that the logged error must contain to name the kind of thing found.
        const char* said;
    };
    // Opening a FIFO for reading normally blocks until a writer comes, and /dev/zero has no end,
    // so a plain read would hang on either.
    const Case cases[] = {
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "FIFO"},
        {"a directory", [](const std::string& p) { std::filesystem::create_directory(p); }, "directory"},
        {"a link to a file elsewhere",
         [&](const std::string& p) { std::filesystem::create_symlink(elsewhere, p); }, "symbolic link"},
        {"a link to nothing",
         [&](const std::string& p) { std::filesystem::create_symlink(outside.File("none"), p); },
         "symbolic link"},
        {"a link to a device", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); },
         "symbolic link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make(path);
        // symlink_status looks at the entry itself, so a link is reported as a link even when its
        // target is missing.
        const std::filesystem::file_type kind = std::filesystem::symlink_status(path).type();
        RestartEngine();
        // Clears the previous case's messages, so the error must come from the lookup that
        // follows.
        log.Clear();
        EXPECT_EQ(Preferences::GetString("AppVersion", "none"), "none");
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Cannot read the preferences file '" + path + "'"));
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.said));
        Preferences::SetString("AppVersion", "2.0.0");
        // Saving would replace something the store could not read, so it must refuse even with a
        // changed value waiting.
        EXPECT_FALSE(Preferences::Save());
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), kind) << "left as it was";
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path + ".bad")));
        RestartEngine();  // the engine's shutdown saves too: that must leave it as well
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), kind);
        // Removes a link but not its target, leaving the path free for the next case.
        std::filesystem::remove_all(path);
    }
    EXPECT_EQ(FileSystem::ReadFile(elsewhere).value_or(""), R"({"AppVersion": "from elsewhere"})");
}

TEST_F(PreferenceFile, EveryBrokenFileIsSetAsideUnderItsOwnName) {
    const std::string path = dataDir_.File("preferences.json");
    // Three ways to be broken: text that isn't JSON, valid JSON whose root is an array, and a file
    // one byte over the size limit.
    const std::string broken[] = {"{ first", "[\"second\"]",
                                  std::string(PreferenceStore::kMaxFileBytes + 1, ' ')};
    for (const std::string& text : broken) {
        std::ofstream(path) << text;
        RestartEngine();
        EXPECT_EQ(Preferences::GetString("AppVersion", "none"), "none");
    }
    EXPECT_EQ(FileSystem::ReadFile(path + ".bad").value_or(""), "{ first");
    EXPECT_EQ(FileSystem::ReadFile(path + ".bad.1").value_or(""), "[\"second\"]");
    EXPECT_EQ(FileSystem::ReadFile(path + ".bad.2").value_or("").size(), PreferenceStore::kMaxFileBytes + 1);
}

TEST_F(PreferenceFile, AnUnwritableDirectoryReportsFailure) {
    // /proc takes no new directories, even from root, so the save fails whoever runs the test.
    Application::SetPersistentDataPath("/proc/canopy-cannot-write-here");
    Preferences::SetString("k", "v");
    EXPECT_FALSE(Preferences::Save());
    EXPECT_GE(log.Count(LogLevel::Error), 1);
}

TEST(AtomicWrite, ReplacesWholeOrNotAtAll) {
    TempDir dir;
    const std::string path = dir.File("f.txt");
    // The result is true on failure, so a false one means the file was written.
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
