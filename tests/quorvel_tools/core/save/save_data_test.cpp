#include "quorvel_tools/core/save/save_data.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/core/application.h"
#include "quorvel_tools/core/save/scriptable_save_data.h"
#include "tests/quorvel_tools/core/save/save_files.h"
#include "tests/support/engine_fixture.h"

namespace QuorvelTools::Core::Save {
namespace {

using canopy::LogLevel;
using testing::Entries;
using testing::ReadBytes;
using testing::WriteBytes;

// The game's progress record as the game will declare it, plus a hook log.
class GameSaveData : public SaveData<GameSaveData> {
public:
    int realLevelIndex = 0;
    std::vector<std::string> calls;  // not saved

    static constexpr auto SaveFields() {
        return std::tuple{Field("realLevelIndex", &GameSaveData::realLevelIndex)};
    }

protected:
    void ResetData() override { calls.push_back("ResetData"); }
    void OnBeforeSave() override { calls.push_back("OnBeforeSave"); }
    void OnAfterSave() override { calls.push_back("OnAfterSave"); }
    void OnBeforeLoad() override { calls.push_back("OnBeforeLoad"); }
    void OnAfterLoad() override { calls.push_back("OnAfterLoad"); }
};

// A record with a second field of another kind, for merging and for large payloads.
class ProfileSave : public SaveData<ProfileSave> {
public:
    int realLevelIndex = 7;
    std::string name = "initial";

    static constexpr auto SaveFields() {
        return std::tuple{Field("realLevelIndex", &ProfileSave::realLevelIndex),
                          Field("name", &ProfileSave::name)};
    }
};

using Calls = std::vector<std::string>;

class SaveDataTest : public canopy::testing::EngineFixture {
protected:
    std::string SavePath() const { return dataDir() + "/Save.save"; }
};

TEST_F(SaveDataTest, FirstRunLoadReportsTheMissingFileAndWritesNothing) {
    auto save = GameSaveData::Create("Save");
    save->realLevelIndex = 4;
    EXPECT_FALSE(save->Load());
    EXPECT_EQ(save->calls, (Calls{"OnBeforeLoad", "ResetData", "OnAfterLoad"}));
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, LogLevel::Warning);
    EXPECT_EQ(log.entries()[0].message,
              "[Save] Error, can not load from path " + SavePath() + ", file does not exist");
    EXPECT_TRUE(Entries(dataDir()).empty());
}

TEST_F(SaveDataTest, SaveWritesTheCompactRecordThatLoadReadsBack) {
    auto save = GameSaveData::Create("Save");
    save->realLevelIndex = 1;
    save->Save();
    EXPECT_EQ(save->calls, (Calls{"OnBeforeSave", "OnAfterSave"}));
    EXPECT_EQ(ReadBytes(SavePath()), R"({"realLevelIndex":1})");
    EXPECT_EQ(Entries(dataDir()), (std::set<std::string>{"Save.save"})) << "no temporary file is left behind";

    save->realLevelIndex = 3;
    save->Save();
    save->Save();
    EXPECT_EQ(ReadBytes(SavePath()), R"({"realLevelIndex":3})");

    RestartEngine();
    auto again = GameSaveData::Create("Save");
    EXPECT_TRUE(again->Load());
    EXPECT_EQ(again->realLevelIndex, 3);
    EXPECT_EQ(again->calls, (Calls{"OnBeforeLoad", "OnAfterLoad"}));
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
}

TEST_F(SaveDataTest, LoadOverwritesOnlyTheFieldsTheFileNames) {
    WriteBytes(SavePath(), R"({"unknown":[1,{"a":2}],"realLevelIndex":12,"more":null})");
    auto save = ProfileSave::Create("Save");
    EXPECT_TRUE(save->Load());
    EXPECT_EQ(save->realLevelIndex, 12);
    EXPECT_EQ(save->name, "initial") << "a field the file does not name keeps its value";
}

// Files a load must refuse: Load gives false with the error naming the file, the record keeps
// every field (a half-right file changes nothing), and the file stays as it was.
TEST_F(SaveDataTest, BadFilesAreRefusedWhole) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::string deep(100000, '[');
    std::string oversized = R"({"realLevelIndex":3,"name":")";
    oversized += std::string(SerializationManager::kMaxLoadBytes, 'x') + "\"}";
    const std::vector<Case> cases = {
        {"empty", ""},
        {"only a byte-order mark", "\xEF\xBB\xBF"},
        {"truncated after the name", R"({"realLevelIndex":)"},
        {"truncated before the brace", R"({"realLevelIndex":3)"},
        {"truncated in a string", R"({"name":"abc)"},
        {"not JSON", "realLevelIndex=3"},
        {"zero bytes", std::string(8, '\0')},
        {"trailing garbage", R"({"realLevelIndex":3}xyz)"},
        {"two objects", R"({"realLevelIndex":3}{})"},
        {"an array", "[3]"},
        {"a number", "3"},
        {"null", "null"},
        {"an integer field given text", R"({"realLevelIndex":"three"})"},
        {"an integer field given a fraction", R"({"realLevelIndex":2.5})"},
        {"an integer field given a huge number", R"({"realLevelIndex":1e40})"},
        {"an integer field beyond 32 bits", R"({"realLevelIndex":4294967296})"},
        {"an integer field given a bool", R"({"realLevelIndex":true})"},
        {"half right", R"({"name":"changed","realLevelIndex":[]})"},
        {"invalid UTF-8 in a string", "{\"name\":\"\xFF\xFE\"}"},
        {"UTF-16 with an unpaired surrogate", std::string("\xFF\xFE\x00\xD8{\x00", 6)},
        {"UTF-16 with an odd length", std::string("\xFE\xFF\x00{\x00", 5)},
        {"nested too deep", deep},
        {"oversized", oversized},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(SavePath(), c.bytes);
        log.Clear();
        auto save = ProfileSave::Create("Save");
        EXPECT_FALSE(save->Load());
        EXPECT_EQ(save->realLevelIndex, 7);
        EXPECT_EQ(save->name, "initial");
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "[Save] Error, fail to load file at " + SavePath()));
        EXPECT_EQ(log.Count(LogLevel::Warning), 0);
        EXPECT_EQ(ReadBytes(SavePath()).size(), c.bytes.size()) << "the bad file is left on disk";
    }
}

// `text` as UTF-16 or UTF-32 bytes behind their byte-order mark.
std::string Encode(std::u32string_view text, int unitBytes, bool little) {
    std::string bytes;
    auto put = [&](char32_t unit) {
        for (int k = 0; k < unitBytes; ++k) {
            const int shift = 8 * (little ? k : unitBytes - 1 - k);
            bytes += static_cast<char>((unit >> shift) & 0xFF);
        }
    };
    put(0xFEFF);
    for (char32_t cp : text) {
        if (unitBytes == 2 && cp >= 0x10000) {
            put(0xD800 + ((cp - 0x10000) >> 10));
            put(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            put(cp);
        }
    }
    return bytes;
}

TEST_F(SaveDataTest, AByteOrderMarkSelectsTheEncoding) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\xEF\xBB\xBF{\"name\":\"caf\xC3\xA9\"}", "caf\xC3\xA9"},
        {Encode(U"{\"name\":\"caf\u00E9\"}", 2, true), "caf\xC3\xA9"},
        {Encode(U"{\"name\":\"\U0001F600\"}", 2, false), "\xF0\x9F\x98\x80"},  // a surrogate pair
        {Encode(U"{\"name\":\"\u20AC\"}", 4, true), "\xE2\x82\xAC"},
        {Encode(U"{\"name\":\"\u20AC\"}", 4, false), "\xE2\x82\xAC"},
    };
    for (const auto& [bytes, name] : cases) {
        WriteBytes(SavePath(), bytes);
        auto save = ProfileSave::Create("Save");
        EXPECT_TRUE(save->Load()) << name;
        EXPECT_EQ(save->name, name);
    }
}

TEST_F(SaveDataTest, ARecordWithoutConfigurationStopsAfterTheBeforeHook) {
    auto save = GameSaveData::Create();
    EXPECT_EQ(save->saveFileConfig(), nullptr);
    EXPECT_THROW(save->Save(), std::logic_error);
    EXPECT_THROW(save->Load(), std::logic_error);
    EXPECT_THROW(save->DeleteFile(), std::logic_error);
    EXPECT_EQ(save->calls, (Calls{"OnBeforeSave", "OnBeforeLoad"}));
    EXPECT_TRUE(Entries(dataDir()).empty());
}

TEST_F(SaveDataTest, TheConfigurationIsSharedNotCopied) {
    auto config = std::make_shared<FileConfiguration>(
        FileConfiguration::DirectoryMode::RelativeToPersistentDataPath, "slots/one", "first", "dat");
    auto save = GameSaveData::Create(config);
    EXPECT_EQ(save->saveFileConfig(), config);
    save->Save();
    config->fileName = "second";
    save->Save();
    EXPECT_EQ(Entries(dataDir() + "/slots/one"), (std::set<std::string>{"first.dat", "second.dat"}))
        << "the directory chain is made on the first save";
}

TEST_F(SaveDataTest, DeleteFileRemovesTheFileAndReportsFailures) {
    auto save = GameSaveData::Create("Save");
    save->DeleteFile();  // nothing there: nothing to report
    save->Save();
    save->calls.clear();
    save->DeleteFile();
    EXPECT_TRUE(Entries(dataDir()).empty());
    EXPECT_TRUE(save->calls.empty()) << "DeleteFile calls no hook";
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    // A name longer than the file system allows makes the existence test itself fail.
    save->saveFileConfig()->fileName = std::string(300, 'n');
    save->DeleteFile();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[Save] Error deleting the file at " + dataDir() + "/nnn"));
}

// A link at the save's name may point anywhere: it is not followed. Loading refuses it and says
// it is a link, saving and deleting leave it as it is, and what it points to is never read, written
// or removed.
TEST_F(SaveDataTest, ALinkAtTheSavesNameIsNeitherFollowedNorReplaced) {
    canopy::testing::TempDir outside;
    const std::string real = outside.File("real.save");
    WriteBytes(real, R"({"realLevelIndex":9})");
    WriteBytes(dataDir() + "/other.save", R"({"realLevelIndex":8})");
    const std::string targets[] = {real, dataDir() + "/other.save", outside.File("none"), "/dev/zero",
                                   outside.path()};
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        std::filesystem::remove(SavePath());
        std::filesystem::create_symlink(target, SavePath());
        log.Clear();
        auto save = GameSaveData::Create("Save");
        EXPECT_FALSE(save->Load());
        EXPECT_EQ(save->calls, (Calls{"OnBeforeLoad", "ResetData", "OnAfterLoad"}));
        EXPECT_EQ(save->realLevelIndex, 0);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "[Save] Error, fail to load file at " + SavePath()));
        EXPECT_TRUE(log.Contains(LogLevel::Info, "symbolic link"));

        save->realLevelIndex = 5;
        try {
            save->Save();
            ADD_FAILURE() << "saved through or over a link";
        } catch (const std::system_error& e) {
            EXPECT_NE(std::string(e.what()).find("symbolic link"), std::string::npos) << e.what();
        }
        save->DeleteFile();
        EXPECT_TRUE(log.Contains(LogLevel::Error, "[Save] Error deleting the file at " + SavePath()));
        EXPECT_TRUE(std::filesystem::is_symlink(SavePath()));
        EXPECT_EQ(std::filesystem::read_symlink(SavePath()), target) << "the link is left as it was";
    }
    EXPECT_EQ(ReadBytes(real), R"({"realLevelIndex":9})");
    EXPECT_EQ(ReadBytes(dataDir() + "/other.save"), R"({"realLevelIndex":8})");
}

// A configuration that names a place outside the data folder (as content may, by mistake or not)
// is refused by every operation, naming the field; nothing there is read, written or removed.
TEST_F(SaveDataTest, APlaceOutsideTheDataFolderIsRefusedByEveryOperation) {
    canopy::Application::SetPersistentDataPath(dataDir() + "/data");
    const std::string outsideFile = dataDir() + "/x.save";
    WriteBytes(outsideFile, R"({"realLevelIndex":9})");
    const FileConfiguration configs[] = {
        {FileConfiguration::DirectoryMode::RelativeToPersistentDataPath, "..", "x", "save"},
        {FileConfiguration::DirectoryMode::RelativeToPersistentDataPath, "sub/../..", "x", "save"},
        {FileConfiguration::DirectoryMode::RelativeToPersistentDataPath, dataDir(), "x", "save"},
        {FileConfiguration::DirectoryMode::FullPath, dataDir(), "x", "save"},
        {FileConfiguration::DirectoryMode::RelativeToPersistentDataPath, "", "../x", "save"},
    };
    for (const FileConfiguration& config : configs) {
        SCOPED_TRACE(config.directory + " " + config.fileName);
        log.Clear();
        auto save = GameSaveData::Create(std::make_shared<FileConfiguration>(config));
        save->realLevelIndex = 4;
        EXPECT_FALSE(save->Load());
        EXPECT_EQ(save->calls, (Calls{"OnBeforeLoad", "ResetData", "OnAfterLoad"}));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "[Save]"));
        EXPECT_TRUE(log.Contains(LogLevel::Error, config.fileName == "x" ? "\"directory\"" : "\"fileName\""));
        save->realLevelIndex = 5;
        EXPECT_THROW(save->Save(), std::system_error);
        save->DeleteFile();
        EXPECT_EQ(ReadBytes(outsideFile), R"({"realLevelIndex":9})");
    }
    EXPECT_EQ(Entries(dataDir()), (std::set<std::string>{"x.save"})) << "nothing made anywhere";
}

// The path a record keeps between saves is never stale: a directory on the way that has become a
// link since is refused as on the first save, with nothing written through it; a changed
// configuration or data folder is followed. A record with text JSON escapes saves the same bytes
// as one without.
TEST_F(SaveDataTest, APathKeptBetweenSavesIsCheckedAgainAndFollowsChanges) {
    auto config = std::make_shared<FileConfiguration>(
        FileConfiguration::DirectoryMode::RelativeToPersistentDataPath, "slots/one", "first", "save");
    auto save = ProfileSave::Create(config);
    save->Save();
    EXPECT_EQ(ReadBytes(dataDir() + "/slots/one/first.save"), R"({"realLevelIndex":7,"name":"initial"})");

    canopy::testing::TempDir outside;
    std::filesystem::rename(dataDir() + "/slots/one", dataDir() + "/moved");
    std::filesystem::create_symlink(outside.path(), dataDir() + "/slots/one");
    save->name = "through the link";
    EXPECT_THROW(save->Save(), SavePathError);
    EXPECT_TRUE(Entries(outside.path()).empty()) << "nothing written where the link leads";
    std::filesystem::remove(dataDir() + "/slots/one");
    std::filesystem::rename(dataDir() + "/moved", dataDir() + "/slots/one");

    save->name = "caf\xc3\xa9 \"quoted\"";
    save->Save();
    EXPECT_EQ(ReadBytes(dataDir() + "/slots/one/first.save"), SerializationManager::ToJsonText(*save));
    save->name = "plain";
    config->fileName = "second";
    save->Save();
    EXPECT_EQ(ReadBytes(dataDir() + "/slots/one/second.save"), R"({"realLevelIndex":7,"name":"plain"})");

    canopy::Application::SetPersistentDataPath(dataDir() + "/other");
    save->Save();
    EXPECT_EQ(ReadBytes(dataDir() + "/other/slots/one/second.save"),
              R"({"realLevelIndex":7,"name":"plain"})");
    config->directory = "../out";
    EXPECT_THROW(save->Save(), SavePathError);
    EXPECT_EQ(Entries(dataDir()), (std::set<std::string>{"other", "slots"}));
}

// Restores the file-size limit and the signal it raises when a test is done with them.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    sighandler_t oldHandler_{};
};

TEST_F(SaveDataTest, AFailedWriteReachesTheCallerAndKeepsTheOldSave) {
    auto save = GameSaveData::Create("Save");
    save->realLevelIndex = 3;
    save->Save();

    // The record grows past what the "disk" can take: writing stops with EFBIG mid-file, as it
    // would with ENOSPC on a full disk.
    auto big = ProfileSave::Create("Save");
    big->name = std::string(64 * 1024, 'x');
    {
        FileSizeLimit limit(4096);
        EXPECT_THROW(big->Save(), std::system_error);
    }
    EXPECT_EQ(ReadBytes(SavePath()), R"({"realLevelIndex":3})");
    EXPECT_EQ(Entries(dataDir()), (std::set<std::string>{"Save.save"}));

    save->calls.clear();
    save->realLevelIndex = 4;
    {
        FileSizeLimit limit(4);
        EXPECT_THROW(save->Save(), std::system_error);
    }
    EXPECT_EQ(save->calls, (Calls{"OnBeforeSave"})) << "OnAfterSave does not run after a failed write";
    auto loaded = GameSaveData::Create("Save");
    EXPECT_TRUE(loaded->Load());
    EXPECT_EQ(loaded->realLevelIndex, 3);
}

TEST_F(SaveDataTest, ADirectoryThatCannotBeMadeIsAnError) {
    WriteBytes(dataDir() + "/blocker", "a file where a directory should be");
    auto save = GameSaveData::Create(std::make_shared<FileConfiguration>(
        FileConfiguration::DirectoryMode::RelativeToPersistentDataPath, "blocker/inner", "Save", "save"));
    EXPECT_THROW(save->Save(), std::system_error);
    EXPECT_EQ(save->calls, (Calls{"OnBeforeSave"}));
    EXPECT_EQ(ReadBytes(dataDir() + "/blocker"), "a file where a directory should be");
}

// The writer of the kill test: record i holds i and a name whose length and letter follow from i,
// so that a torn or mixed record cannot pass for one that was written.
std::string NameFor(int i) {
    return std::string(1000 + (i * 7919) % 150000, static_cast<char>('a' + i % 26));
}

TEST_F(SaveDataTest, KillingAProcessMidSaveLeavesAWholeRecord) {
    std::mt19937 random(20261223);
    int survivors = 0;
    int lastSeen = 0;
    for (int round = 0; round < 40; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Keeps saving until killed; never returns into the test runner.
            try {
                auto save = ProfileSave::Create("Save");
                for (int i = lastSeen + 1;; ++i) {
                    save->realLevelIndex = i;
                    save->name = NameFor(i);
                    save->Save();
                }
            } catch (...) {
                _exit(3);
            }
        }
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30000)(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own with status " << status;

        if (!std::filesystem::exists(SavePath())) {
            ASSERT_EQ(lastSeen, 0) << "a file once written never disappears";
            continue;
        }
        auto save = ProfileSave::Create("Save");
        ASSERT_TRUE(save->Load()) << "round " << round;
        ASSERT_GE(save->realLevelIndex, std::max(lastSeen, 1));
        ASSERT_EQ(save->name, NameFor(save->realLevelIndex)) << "round " << round;
        lastSeen = save->realLevelIndex;
        ++survivors;
    }
    EXPECT_GT(survivors, 20) << "the writer should have completed saves in most rounds";
}

TEST_F(SaveDataTest, ScriptableSaveDataUsesItsOwnConfiguration) {
    ScriptableSaveData asset;
    asset.saveConfig =
        FileConfiguration(FileConfiguration::DirectoryMode::FullPath, dataDir(), "asset", "save");
    asset.score = 1.5f;
    asset.Save();
    EXPECT_EQ(asset.saveFileConfig().get(), &asset.saveConfig) << "the same object, not a copy";
    EXPECT_EQ(ReadBytes(dataDir() + "/asset.save"),
              R"({"saveConfig":{"directoryMode":1,"directory":")" + dataDir() +
                  R"(","fileName":"asset","fileExtension":"save"},"score":1.5})");

    asset.score = 0.25f;
    EXPECT_TRUE(asset.Load());
    EXPECT_EQ(asset.score, 1.5f);

    // A run-time copy saves through its own configuration.
    std::unique_ptr<ScriptableSaveData> copy = canopy::Instantiate(asset);
    EXPECT_EQ(copy->saveFileConfig().get(), &copy->saveConfig);
    copy->saveConfig.fileName = "copy";
    copy->Save();
    EXPECT_TRUE(std::filesystem::exists(dataDir() + "/copy.save"));
    EXPECT_EQ(asset.saveConfig.fileName, "asset");

    asset.saveConfig.fileName = "missing";
    EXPECT_FALSE(asset.Load());
    EXPECT_EQ(asset.score, 0.0f) << "a failed load resets the score";
}

TEST_F(SaveDataTest, SaveManagerLoadMakesANewRecord) {
    WriteBytes(SavePath(), R"({"realLevelIndex":9})");
    std::unique_ptr<GameSaveData> record = SaveManager<GameSaveData>::Load(SavePath());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->realLevelIndex, 9);

    WriteBytes(SavePath(), R"({"realLevelIndex":"nine"})");
    EXPECT_EQ(SaveManager<GameSaveData>::Load(SavePath()), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[Save] Error, fail to load file at " + SavePath()));
    EXPECT_EQ(SaveManager<GameSaveData>::Load(dataDir() + "/none.save"), nullptr);
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "[Save] Error, can not load from path " + dataDir() + "/none.save"));
}

TEST_F(SaveDataTest, DuplicateGivesTheOriginal) {
    auto save = GameSaveData::Create("Save");
    EXPECT_EQ(&GameSaveData::Duplicate(*save), save.get());
}

}  // namespace
}  // namespace QuorvelTools::Core::Save
