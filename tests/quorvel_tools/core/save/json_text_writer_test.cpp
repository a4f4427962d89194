/*
 * Holds WriteJsonText, which writes a record's JSON straight into a string, against
 * SerializationManager::ToJsonText, the text of the JSON tree. For each record the writer must
 * either return true with identical text or return false. The records below cover the kinds it
 * takes and the ones it must refuse, and the last test runs both routes through real saves to one
 * file.
 */
#include "quorvel_tools/core/save/json_text_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "quorvel_tools/core/save/serialization_manager.h"
#include "tests/quorvel_tools/core/save/save_files.h"
#include "tests/support/engine_fixture.h"

namespace QuorvelTools::Core::Save {
namespace {

// A signed one-byte underlying type with a negative member, so that the sign has to survive the
// writing.
enum class Tier : std::int8_t { Low = -3, High = 2 };

struct Inner {
    bool on = false;
    std::vector<std::uint16_t> steps;
    static constexpr auto SaveFields() {
        return std::tuple{Field("on", &Inner::on), Field("steps", &Inner::steps)};
    }
};

// Every kind the writer writes itself, at the edges of each integer type.
struct Plain {
    bool flag = true;
    // The one-byte integers are character types on common platforms; a writer that picked the
    // character overload would print a symbol instead of a number.
    std::int8_t tiny = 0;
    std::uint8_t byte = 0;
    std::int32_t level = 0;
    std::int64_t big = 0;
    std::uint64_t huge = 0;
    Tier tier = Tier::High;
    std::string name;
    std::vector<std::string> tags;
    std::vector<Inner> inners;
    Inner inner;
    static constexpr auto SaveFields() {
        return std::tuple{
            Field("flag", &Plain::flag),     Field("tiny", &Plain::tiny),  Field("byte", &Plain::byte),
            Field("level", &Plain::level),   Field("big", &Plain::big),    Field("huge", &Plain::huge),
            Field("tier", &Plain::tier),     Field("name", &Plain::name),  Field("tags", &Plain::tags),
            Field("inners", &Plain::inners), Field("inner", &Plain::inner)};
    }
};

// A record without fields is still writable and must match the tree's text for an empty object.
struct Empty {
    static constexpr auto SaveFields() { return std::tuple{}; }
};

// One float is enough to refuse the whole record, even though "level" alone could be written.
struct WithFloat {
    int level = 1;
    float ratio = 0.1f;
    static constexpr auto SaveFields() {
        return std::tuple{Field("level", &WithFloat::level), Field("ratio", &WithFloat::ratio)};
    }
};

// Written field by field, this would put the key "n" into the object twice.
struct SameName {
    int first = 1;
    int second = 2;
    static constexpr auto SaveFields() {
        return std::tuple{Field("n", &SameName::first), Field("n", &SameName::second)};
    }
};

// The quote is in the key and not in a value, so field names must be checked for escapes too.
struct OddName {
    int level = 1;
    static constexpr auto SaveFields() { return std::tuple{Field("le\"vel", &OddName::level)}; }
};

// The writer gives exactly the tree's text or says it cannot: files stay byte for byte the same.
template <class T>
void ExpectSameTextOrRefused(const T& value, bool written) {
    // Starts with old text so that a writer which appends, instead of replacing, fails the
    // comparison. After a refusal the text is not looked at.
    std::string text = "left from before";
    EXPECT_EQ(WriteJsonText(value, text), written);
    if (written) {
        EXPECT_EQ(text, SerializationManager::ToJsonText(value));
    }
}

TEST(JsonTextWriter, WritesTheTreesOwnTextForPlainRecords) {
    using L8 = std::numeric_limits<std::int8_t>;
    using L64 = std::numeric_limits<std::int64_t>;
    Plain edges;
    edges.tiny = L8::min();
    edges.byte = 255;
    edges.level = std::numeric_limits<std::int32_t>::min();
    edges.big = L64::min();
    edges.huge = std::numeric_limits<std::uint64_t>::max();
    edges.tier = Tier::Low;
    // Punctuation that JSON leaves unescaped, so the record must be written and not refused out of
    // caution.
    edges.name = "Level 12 ~ {[x]}:/'";
    edges.tags = {"", "a b", "z"};
    edges.inners = {Inner{}, Inner{true, {0, 65535}}};
    edges.inner.steps = {7};
    // Keeps the name and the lowest level of the first record, then moves other fields to their
    // opposite ends and empties the two lists.
    Plain other = edges;
    other.flag = false;
    other.tiny = L8::max();
    other.big = L64::max();
    other.huge = 0;
    other.tags.clear();
    other.inners.clear();
    for (const Plain& p : {Plain{}, edges, other}) {
        ExpectSameTextOrRefused(p, true);
    }
    ExpectSameTextOrRefused(Empty{}, true);
    std::string text;
    // A literal expectation, because comparing with the tree alone would not notice both texts
    // changing together.
    ASSERT_TRUE(WriteJsonText(Inner{true, {1, 2}}, text));
    EXPECT_EQ(text, R"({"on":true,"steps":[1,2]})");
}

TEST(JsonTextWriter, LeavesToTheTreeWhatOnlyTheTreeWritesTheSame) {
    ExpectSameTextOrRefused(WithFloat{}, false);
    ExpectSameTextOrRefused(SameName{}, false);
    ExpectSameTextOrRefused(OddName{}, false);
    // Strings JSON escapes, or whose UTF-8 the tree checks, anywhere in the record.
    for (const char* name :
         {"quote\"", "back\\slash", "tab\t", "new\nline", "caf\xc3\xa9", "bad\xff", "del\x7f"}) {
        SCOPED_TRACE(name);
        Plain p;
        p.name = name;
        ExpectSameTextOrRefused(p, false);
        Plain listed;
        // The bad string comes second, so checking only the first item of a list would let it
        // through.
        listed.tags = {"fine", name};
        ExpectSameTextOrRefused(listed, false);
    }
}

// Saves share one kept text: each file holds its own record's text whichever came before it, a
// record the writer refuses (its tree's text then), one that grew the text past what is kept (given
// back after), and a small one after that.
TEST(JsonTextWriter, EachSaveThroughTheKeptTextWritesItsOwnRecord) {
    const canopy::testing::TempDir dir;
    const std::string path = dir.File("Save.save");
    Plain large;
    large.name.assign(100 * 1024, 'a');
    large.tags = {"x", "y"};
    Plain small;
    small.level = 7;
    // An ASSERT inside a lambda leaves only the lambda, so the saves after a failed one still run.
    const auto save = [&](const auto& record) {
        // All five saves go to the same path, so an existing file has to be replaced.
        ASSERT_TRUE(SerializationManager::SaveToJson(record, path,
                                                     SerializationManager::ExistingFileResolveMode::Replace));
        EXPECT_EQ(testing::ReadBytes(path), SerializationManager::ToJsonText(record));
    };
    save(large);
    save(WithFloat{});
    save(small);
    save(large);
    // A small record straight after the one with a name of 102400 characters: anything left over
    // from it would show in the file.
    save(small);
}

}  // namespace
}  // namespace QuorvelTools::Core::Save
