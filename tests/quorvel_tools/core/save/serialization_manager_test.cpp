/*
 * Saves and loads small records through SerializationManager on real files and checks the bytes on
 * disk, the return value and the captured log. The tests plant files with WriteBytes, call a
 * static save or load, and read the result back with ReadBytes. They share the fixture's data
 * directory and log, and the log keeps growing within a test, so exact counts depend on clearing
 * it or on nothing having been logged before. Counter and Note are records of one field, while
 * ProfileRecord supplies a larger one for the byte stream tests.
 */
#include "quorvel_tools/core/save/serialization_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/quorvel_tools/core/save/profile_record.h"
#include "tests/quorvel_tools/core/save/save_files.h"
#include "tests/support/engine_fixture.h"

namespace QuorvelTools::Core::Save {
namespace {

using testing::ProfileRecord;

using canopy::LogLevel;
using Mode = SerializationManager::ExistingFileResolveMode;
using testing::Entries;
using testing::ReadBytes;
using testing::WriteBytes;

// One integer makes the whole file predictable: Counter{5} is saved as {"value":5}, so tests can
// compare the bytes and tell by the number which save wrote them.
struct Counter {
    int value = 0;
    static constexpr auto SaveFields() { return std::tuple{Field("value", &Counter::value)}; }
};

class SerializationManagerTest : public canopy::testing::EngineFixture {
protected:
    std::string At(const std::string& name) const { return dataDir() + "/" + name; }
};

// Which file a save lands in when files are already there. Every file present holds "old" before
// the save; afterwards exactly the expected one holds the record.
TEST_F(SerializationManagerTest, PathConflictsResolveByMode) {
    struct Case {
        const char* what;
        Mode mode;
        // Names here, in asked and in written are relative to the "case" directory and may contain
        // a subdirectory.
        std::vector<std::string> present;
        std::string asked;
        std::string written;  // "" when the save is refused
    };
    // For Increment, a number after the underscore in the file name is continued and padded to
    // four digits: level_0005 becomes level_0006, and "take_ +12" reads as 12 and becomes
    // take_0013. If the tail is not a number, as in "--12", a new counter starts at _0001. An
    // underscore in the directory part plays no role. The search takes the first free name, so a
    // gap at 0001 is filled although 0002 exists.
    const std::vector<Case> cases = {
        {"replace overwrites", Mode::Replace, {"Save.save"}, "Save.save", "Save.save"},
        {"increment, nothing there", Mode::Increment, {}, "Save.save", "Save.save"},
        {"increment past the bare name", Mode::Increment, {"Save.save"}, "Save.save", "Save_0001.save"},
        {"increment past two",
         Mode::Increment,
         {"Save.save", "Save_0001.save"},
         "Save.save",
         "Save_0002.save"},
        {"increment skips only what exists",
         Mode::Increment,
         {"Save.save", "Save_0002.save"},
         "Save.save",
         "Save_0001.save"},
        {"a numbered name continues",
         Mode::Increment,
         {"level_0005.save"},
         "level_0005.save",
         "level_0006.save"},
        {"an underscore in the directory",
         Mode::Increment,
         {"my_dir/Save.save"},
         "my_dir/Save.save",
         "my_dir/Save_0001.save"},
        {"a name without extension", Mode::Increment, {"notes"}, "notes", "notes_0001"},
        {"a counter with blanks and a sign",
         Mode::Increment,
         {"take_ +12.save"},
         "take_ +12.save",
         "take_0013.save"},
        {"a doubled sign is no number",
         Mode::Increment,
         {"take_--12.save"},
         "take_--12.save",
         "take_--12_0001.save"},
        {"ignore refuses an existing file", Mode::Ignore, {"Save.save"}, "Save.save", ""},
        {"ignore refuses even a new file", Mode::Ignore, {}, "Save.save", ""},
        {"an unnamed mode refuses", static_cast<Mode>(7), {}, "Save.save", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A file left from the previous case, such as Save_0001.save, would change which name is
        // free. With nothing planted the directory itself is absent too, so the save has to make
        // it.
        std::filesystem::remove_all(At("case"));
        for (const std::string& name : c.present) {
            WriteBytes(At("case/" + name), "old");
        }
        // The refused cases expect exactly one entry, so entries from earlier cases must go.
        log.Clear();
        const bool written = SerializationManager::SaveToJson(Counter{5}, At("case/" + c.asked), c.mode);
        EXPECT_EQ(written, !c.written.empty());
        if (c.written.empty()) {
            EXPECT_EQ(log.entries().size(), 1u);
            EXPECT_TRUE(log.Contains(
                LogLevel::Error,
                "[Save] Error, can not solve conflict with file path name " + At("case/" + c.asked)));
        } else {
            EXPECT_EQ(ReadBytes(At("case/" + c.written)), R"({"value":5})");
        }
        // The written file was compared above. In a refused case written is empty, so no name
        // matches it and each planted file must still hold "old".
        for (const std::string& name : c.present) {
            if (name != c.written) {
                EXPECT_EQ(ReadBytes(At("case/" + name)), "old") << name;
            }
        }
    }
}

TEST_F(SerializationManagerTest, IncrementGivesUpAtTheThousandthCandidate) {
    WriteBytes(At("Save.save"), "old");
    // The bound is exclusive, so the last file planted is Save_0998.save. The four-digit padding
    // has to match the names the search tries, or these files would block nothing.
    for (int i = 1; i < 999; ++i) {
        WriteBytes(At(fmt::format("Save_{:04d}.save", i)), "old");
    }
    // 998 numbered files: the 999th candidate is free and is written without a word.
    EXPECT_TRUE(SerializationManager::SaveToJson(Counter{1}, At("Save.save"), Mode::Increment));
    EXPECT_EQ(ReadBytes(At("Save_0999.save")), R"({"value":1})");
    // This also lets the next step expect exactly one entry without clearing the log.
    EXPECT_EQ(log.entries().size(), 0u);

    // The search reaches its 1000th candidate: it is taken, and the search says it gave up, even
    // though that name is still free.
    EXPECT_TRUE(SerializationManager::SaveToJson(Counter{2}, At("Save.save"), Mode::Increment));
    EXPECT_EQ(ReadBytes(At("Save_1000.save")), R"({"value":2})");
    // ASSERT stops the test here, because the next lines index entry 0.
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, LogLevel::Info);
    EXPECT_EQ(log.entries()[0].message, "count OUT, more than 1000 file with same user name");

    // Now all thousand exist: the last candidate is overwritten rather than a 1001st made.
    log.Clear();
    EXPECT_TRUE(SerializationManager::SaveToJson(Counter{3}, At("Save.save"), Mode::Increment));
    EXPECT_EQ(ReadBytes(At("Save_1000.save")), R"({"value":3})");
    EXPECT_FALSE(std::filesystem::exists(At("Save_1001.save")));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "count OUT, more than 1000 file with same user name"));
}

TEST_F(SerializationManagerTest, TheDirectoryChainIsMadeInEveryMode) {
    // A refused save still creates its parent directories, so a false result does not mean the
    // disk is unchanged. The directory stays empty because no file is written.
    EXPECT_FALSE(SerializationManager::SaveToJson(Counter{}, At("a/b/c/Save.save"), Mode::Ignore));
    EXPECT_TRUE(std::filesystem::is_directory(At("a/b/c")));
    EXPECT_TRUE(Entries(At("a/b/c")).empty());
    EXPECT_TRUE(SerializationManager::SaveToJson(Counter{}, At("d/e/Save.save"), Mode::Replace));
    EXPECT_EQ(ReadBytes(At("d/e/Save.save")), R"({"value":0})");
}

TEST_F(SerializationManagerTest, LoadFromJsonGivesTheParsedValue) {
    // The root is an array rather than an object: this load returns plain JSON and needs no record
    // type.
    WriteBytes(At("any.json"), R"([1,{"a":true}])");
    const std::optional<nlohmann::json> value = SerializationManager::LoadFromJson(At("any.json"));
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, nlohmann::json::parse(R"([1,{"a":true}])"));

    // A missing file gives an empty optional and one entry at Warning level. The byte stream load
    // reports the same message at Error level.
    EXPECT_FALSE(SerializationManager::LoadFromJson(At("none.json")));
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, LogLevel::Warning);
    EXPECT_EQ(log.entries()[0].message, "[Save] Error, can not load from path " + At("none.json"));
}

// A single string field lets a test make a document of whatever size it needs.
struct Note {
    std::string text;
    static constexpr auto SaveFields() { return std::tuple{Field("text", &Note::text)}; }
};

TEST_F(SerializationManagerTest, AWriteThatLoadingWouldRefuseLeavesTheGoodFile) {
    const std::string path = At("note.save");
    ASSERT_TRUE(SerializationManager::SaveToJson(Note{"kept"}, path, Mode::Replace));
    // The string alone has kMaxLoadBytes characters, and the JSON text adds the 11 characters of
    // {"text":""}, so the document is just over what a load accepts.
    const Note huge{std::string(SerializationManager::kMaxLoadBytes, 'x')};
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "byte stream" : "JSON text");
        // An oversized record is reported by an exception, not by a false result. Returning at all
        // is therefore a failure, and an exception of another type would leave the block and fail
        // the test.
        try {
            binary ? SerializationManager::SaveToBinary(huge, path, Mode::Replace)
                   : SerializationManager::SaveToJson(huge, path, Mode::Replace);
            ADD_FAILURE() << "the write was not refused";
        } catch (const std::system_error& e) {
            EXPECT_EQ(e.code(), std::errc::file_too_large);
        }
        // A fresh Note has empty text, so "kept" can only come from the file. Both passes use the
        // same path, so the second also depends on the first having left the file whole.
        Note back;
        EXPECT_TRUE(SerializationManager::OverwriteFromJson(back, path));
        EXPECT_EQ(back.text, "kept");
    }
    // The refused writes must not leave a temporary or partial file beside the good one.
    EXPECT_EQ(Entries(dataDir()), (std::set<std::string>{"note.save"}));
}

// The name holds a two-byte UTF-8 character and 0.1f has no exact binary form, so a round trip
// that damages text bytes or loses float precision shows up.
ProfileRecord Sample() {
    ProfileRecord data;
    data.CreateDefault();
    data.ChangeData();
    data.playerName = "Zo\xC3\xAB";
    data.levels[3].duration = 0.1f;
    return data;
}

TEST_F(SerializationManagerTest, BinaryStreamsReadBackWhatWasWritten) {
    const ProfileRecord data = Sample();
    ASSERT_TRUE(SerializationManager::SaveToBinary(data, At("profile.bin"), Mode::Replace));
    const std::unique_ptr<ProfileRecord> back =
        SerializationManager::LoadFromBinary<ProfileRecord>(At("profile.bin"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->ToText(), data.ToText());
    // Compared directly as a float, so the check does not depend on how ToText prints numbers.
    EXPECT_EQ(back->levels[3].duration, 0.1f);
    EXPECT_EQ(log.entries().size(), 0u);

    EXPECT_FALSE(SerializationManager::SaveToBinary(data, At("profile.bin"), Mode::Ignore));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[Save] Error, can not solve conflict with file path name "));
}

TEST_F(SerializationManagerTest, BadBinaryStreamsAreRefused) {
    ASSERT_TRUE(SerializationManager::SaveToBinary(Sample(), At("good.bin"), Mode::Replace));
    const std::string good = ReadBytes(At("good.bin"));
    const std::string magic = good.substr(0, 3);
    // Apart from the first two, the inputs are made from a good stream or from its first three
    // bytes, the mark. With the mark in place the refusal has to come from what follows it. The
    // literal holding "abc" is split because a hex escape takes in all hex digits after it, so
    // "\x63abc" would be read as one escape.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"JSON text", R"({"score":1})"},
        {"only the mark", magic},
        {"truncated", good.substr(0, good.size() / 2)},
        {"trailing bytes", good + "\x01"},
        {"a number where the record goes", magic + "\x05"},
        {"a field of the wrong kind", magic + "\xA1\x65score\x63"
                                              "abc"},  // {"score":"abc"}
        {"nested too deep", magic + std::string(100000, '\x81')},
        {"a length beyond the data", magic + "\x5B\x7F\xFF\xFF\xFF\xFF\xFF\xFF\xFF"},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        WriteBytes(At("bad.bin"), bytes);
        log.Clear();
        // Bad content must end in a null pointer and a single error; a throwing parser would fail
        // the test here.
        EXPECT_EQ(SerializationManager::LoadFromBinary<ProfileRecord>(At("bad.bin")), nullptr);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "[Save] Error, fail to load file at " + At("bad.bin")));
    }

    log.Clear();
    EXPECT_EQ(SerializationManager::LoadFromBinary<ProfileRecord>(At("none.bin")), nullptr);
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, LogLevel::Error) << "a missing stream is an error, not a warning";
    EXPECT_EQ(log.entries()[0].message, "[Save] Error, can not load from path " + At("none.bin"));
}

}  // namespace
}  // namespace QuorvelTools::Core::Save
