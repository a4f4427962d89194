// Damaged font files are refused with a reason, or baked, never read out of bounds (these tests
// earn their keep under AddressSanitizer); the game's font comes from its content folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/content/content.h"
#include "platform/core/file_system.h"
#include "platform/render/texture_2d.h"
#include "platform/ui/font.h"
#include "platform/ui/font_file_check.h"
#include "tests/support/engine_fixture.h"

namespace canopy::testing {
namespace {

using Bytes = std::vector<unsigned char>;

// Gives empty bytes when the file cannot be read, so each test checks the result before indexing
// into it.
Bytes ShippedFont() {
    const std::optional<std::string> text =
        FileSystem::ReadFile(std::string(CANOPY_SOURCE_DIR) + "/content/" + Font::kContentPath);
    return text ? Bytes(text->begin(), text->end()) : Bytes{};
}

// Reads a big-endian number, the byte order of TrueType files: 00 01 00 00 gives 65536. There is
// no range check, so at + 3 must lie inside the bytes.
std::uint32_t U32(const Bytes& b, std::size_t at) {
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 |
           b[at + 3];
}
// Writes the low 16 bits, high byte first, and drops the rest: 0x4000 becomes 40 00. The two bytes
// must already exist, as the vector is not grown.
void Put16(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<unsigned char>(v >> 8);
    b[at + 1] = static_cast<unsigned char>(v);
}
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    Put16(b, at, v >> 16);
    Put16(b, at + 2, v & 0xffff);
}

// The table record of `tag` in the directory: where its offset and length are written.
std::size_t Record(const Bytes& b, const char* tag) {
    // The table count is the 16-bit number at byte 4 of the header.
    const std::size_t tables = std::size_t{b[4]} << 8 | b[5];
    for (std::size_t i = 0; i < tables; ++i) {
        // The directory follows a 12-byte header, with 16 bytes for each table: tag at 0, checksum
        // at 4, offset at 8, length at 12. The third record is therefore at 12 + 32 = 44, and
        // callers add 8 or 12 to what is returned.
        const std::size_t at = 12 + 16 * i;
        if (std::string(reinterpret_cast<const char*>(&b[at]), 4) == tag) {
            return at;
        }
    }
    // The test is marked failed but goes on, so the first record's place is returned to give the
    // caller a usable index.
    ADD_FAILURE() << "no table " << tag;
    return 12;
}
// The offset stored in the record counts from the start of the file, so it can index the bytes
// directly.
std::size_t TableAt(const Bytes& b, const char* tag) {
    return U32(b, Record(b, tag) + 8);
}

// Loads the bytes and checks what must hold either way: the result agrees with loaded(), and a
// refusal logs an error naming the file. The logged messages are appended to error, so callers
// pass an empty string; on success it is left alone.
bool Load(const Bytes& bytes, std::string& error) {
    // A capture for this call alone keeps the messages of other loads out of error.
    LogCapture log;
    Font font;
    const bool loaded = font.LoadFromMemory(bytes, "test.ttf");
    EXPECT_EQ(loaded, font.loaded());
    if (!loaded) {
        EXPECT_TRUE(log.Contains(LogLevel::Error, "test.ttf"));
        for (const auto& entry : log.entries()) {
            error += entry.message;
        }
    }
    return loaded;
}

TEST(FontFileTest, TheShippedFontPassesItsCheckAndBakes) {
    const Bytes font = ShippedFont();
    ASSERT_GT(font.size(), 100000u) << "content/" << Font::kContentPath << " is missing";
    // The check is run alone first, with the font's own character range, so that a refusal shows
    // its reason before baking comes into it.
    const FontFileCheck check = CheckFontFile(font, Font::kFirstChar, Font::kCharCount);
    EXPECT_TRUE(check.ok) << check.error;
    std::string error;
    EXPECT_TRUE(Load(font, error)) << error;
}

// Each kind of damage, made to the shipped font: refused, saying what is wrong.
TEST(FontFileTest, DamagedFontsAreRefusedSayingWhy) {
    const Bytes good = ShippedFont();
    ASSERT_FALSE(good.empty());
    const std::size_t size = good.size();
    // Each damage function changes a fresh copy of the good font, and says is a piece of text the
    // logged error must contain. The sizes follow the file layout: 40 bytes hold the header, one
    // full directory record and part of a second, while 12 + 16 * 20 keeps the header and the
    // first 20 records and clears what comes after.
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
        const char* says;
    } cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }, "too short to be a font"},
        {"cut to the header", [](Bytes& b) { b.resize(8); }, "too short to be a font"},
        {"cut inside the table directory", [](Bytes& b) { b.resize(40); }, "table directory"},
        {"cut to half", [](Bytes& b) { b.resize(b.size() / 2); }, "runs past the end"},
        {"one byte short", [](Bytes& b) { b.pop_back(); }, "runs past the end"},
        {"zero-filled", [](Bytes& b) { std::fill(b.begin(), b.end(), 0); }, "not a TrueType font"},
        {"zero-filled after the directory", [](Bytes& b) { std::fill(b.begin() + 12 + 16 * 20, b.end(), 0); },
         "damaged"},
        {"random bytes",
         [](Bytes& b) {
             // The seed is fixed, so each run makes the same bytes.
             std::mt19937 random(7);
             for (unsigned char& c : b) {
                 c = static_cast<unsigned char>(random());
             }
         },
         "not a TrueType font"},
        {"a table count past the file", [](Bytes& b) { Put16(b, 4, 0xffff); }, "table directory of 65535"},
        {"a table offset past the file", [&](Bytes& b) { Put32(b, Record(b, "glyf") + 8, size + 1); },
         "'glyf'"},
        {"a table length past the file", [&](Bytes& b) { Put32(b, Record(b, "loca") + 12, 0xfffffff0); },
         "'loca'"},
        {"no glyf table", [](Bytes& b) { b[Record(b, "glyf") + 3] = 'x'; }, "no 'glyf' table"},
        {"no cmap table", [](Bytes& b) { b[Record(b, "cmap")] = 'x'; }, "no 'cmap' table"},
        {"no maxp table", [](Bytes& b) { b[Record(b, "maxp")] = 'x'; }, "no 'maxp' table"},
        {"a head table cut short", [](Bytes& b) { Put32(b, Record(b, "head") + 12, 20); },
         "'head' table is cut"},
        {"an unknown loca format", [](Bytes& b) { Put16(b, TableAt(b, "head") + 50, 2); },
         "unknown loca format"},
        {"more glyphs than loca and hmtx hold", [](Bytes& b) { Put16(b, TableAt(b, "maxp") + 4, 0xffff); },
         "table is cut short"},
        {"a loca entry past glyf",
         [](Bytes& b) {
             const std::size_t loca = TableAt(b, "loca");
             // The 16-bit loca format is at byte 50 of head, so byte 51 is its low half: 1 means
             // 4-byte offsets, 0 means 2-byte ones. The entry size, and so the place to damage,
             // depends on it.
             const bool longOffsets = b[TableAt(b, "head") + 51] == 1;
             if (longOffsets) {
                 // Entry 40 starts 160 bytes into the table, and gets an offset of nearly 2 GB.
                 Put32(b, loca + 4 * 40, 0x7ffffff0);
             } else {
                 // Entry 40 starts 80 bytes in. Short entries hold half the offset, so 0xfff0
                 // stands for byte 131040.
                 Put16(b, loca + 2 * 40, 0xfff0);
             }
         },
         "'loca' table is damaged"},
        {"no horizontal metrics", [](Bytes& b) { Put16(b, TableAt(b, "hhea") + 34, 0); },
         "numberOfHMetrics 0"},
        {"more metrics than hmtx holds", [](Bytes& b) { Put16(b, TableAt(b, "hhea") + 34, 0xffff); },
         "'hmtx' table is cut short"},
        {"a line of no height",
         [](Bytes& b) {
             const std::size_t hhea = TableAt(b, "hhea");
             // Copies the ascent at byte 4 over the descent at byte 6; the height is their
             // difference, which becomes zero.
             Put16(b, hhea + 6, std::uint32_t{b[hhea + 4]} << 8 | b[hhea + 5]);
         },
         "no height"},
        {"a cmap subtable past the table", [](Bytes& b) { Put16(b, TableAt(b, "cmap") + 2, 0x4000); },
         "encoding records run past"},
        {"a damaged head", [](Bytes& b) { Put32(b, TableAt(b, "head") + 12, 0); }, "magic number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copied anew for each case, so that damage does not add up and each message has one
        // cause.
        Bytes bytes = good;
        c.damage(bytes);
        std::string error;
        EXPECT_FALSE(Load(bytes, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

// Damage where no one can say what it breaks: bytes overwritten here and there, from a seeded
// generator. Each file is refused or baked; none is read out of bounds.
TEST(FontFileTest, RandomlyDamagedFontsAreRefusedOrBaked) {
    const Bytes good = ShippedFont();
    ASSERT_FALSE(good.empty());
    std::mt19937 random(20260214);
    int refused = 0;
    constexpr int kFiles = 40;
    for (int file = 0; file < kFiles; ++file) {
        SCOPED_TRACE("file " + std::to_string(file));
        Bytes bytes = good;
        // Early files hit the tables stb reads first (directory, head, cmap...), later ones anywhere.
        const std::size_t span = file < kFiles / 2 ? 4096 : bytes.size();
        // From one to eight bytes are overwritten. Values and places come from the one generator,
        // so adding or removing a draw changes the damage in each later file.
        const int hits = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < hits; ++i) {
            bytes[random() % span] = static_cast<unsigned char>(random());
        }
        // Every fifth file is also cut to a random length, possibly to nothing. This comes after
        // the overwriting, which needs the full length for its indexes.
        if (file % 5 == 4) {
            bytes.resize(random() % bytes.size());
        }
        std::string error;
        refused += Load(bytes, error) ? 0 : 1;
    }
    // Shows that the damage does reach the check; how many files are refused or baked is left
    // open.
    EXPECT_GT(refused, 0);
}

// The glyph tables damaged where they matter: every glyph's outline and components, which the
// check walks for each code point baked.
TEST(FontFileTest, DamagedOutlinesAreRefusedOrBaked) {
    const Bytes good = ShippedFont();
    ASSERT_FALSE(good.empty());
    // Place and length are read from the good font once. They hold for each copy, because only
    // bytes inside glyf are changed.
    const std::size_t glyf = TableAt(good, "glyf");
    const std::size_t glyfLength = U32(good, Record(good, "glyf") + 12);
    std::mt19937 random(99);
    for (int file = 0; file < 30; ++file) {
        SCOPED_TRACE("file " + std::to_string(file));
        Bytes bytes = good;
        for (int i = 0; i < 64; ++i) {
            // The remainder keeps each hit inside the glyf table, so the directory and the other
            // tables stay intact and the damage reaches the outlines.
            bytes[glyf + random() % glyfLength] = static_cast<unsigned char>(random());
        }
        // Either outcome will do, so the result is dropped; Load itself still checks that a
        // refusal is logged and that loaded() agrees.
        std::string error;
        (void)Load(bytes, error);
    }
}

// The game loads the font of its content folder; a damaged one there is reported and the
// system's font stands in.
class FontContentTest : public EngineFixture {};

TEST_F(FontContentTest, TheContentFontComesFirstAndADamagedOneFallsBackToTheSystems) {
    TempDir content;
    // The folder exists but is empty at first, which is the case of content without a font; the
    // damaged file is written into it afterwards.
    std::filesystem::create_directories(content.File("fonts"));
    Content::SetRoot(content.path());
    {
        LogCapture log;
        Font font;
        EXPECT_TRUE(font.LoadDefault());  // none in the content: the system's
        EXPECT_TRUE(log.Contains(LogLevel::Info, "the content has no fonts/DejaVuSans.ttf"));
    }
    // A font that is present but unreadable is an error with its path, followed by a fallback
    // warning, while an absent one is only an Info message.
    ASSERT_FALSE(FileSystem::WriteFileAtomic(content.File(Font::kContentPath), "not a font at all"));
    {
        LogCapture log;
        Font font;
        EXPECT_TRUE(font.LoadDefault());
        EXPECT_TRUE(log.Contains(LogLevel::Error, content.File(Font::kContentPath)));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "falling back to the system's font"));
    }
    // With the shipped content neither message may appear, which shows that the font came from the
    // content folder.
    Content::SetRoot(std::string(CANOPY_SOURCE_DIR) + "/content");
    {
        LogCapture log;
        Font font;
        EXPECT_TRUE(font.LoadDefault());
        EXPECT_FALSE(log.Contains(LogLevel::Warning, "falling back"));
        EXPECT_FALSE(log.Contains(LogLevel::Info, "the content has no"));
    }
}

// A start bakes the font on a thread of its own: nothing is logged there (the log is the main
// thread's), and what Adopt makes of the bake is the font LoadDefault makes, its messages included.
TEST_F(FontContentTest, ABakeOnAnotherThreadLogsNothingThereAndAdoptsAsLoadingWould) {
    TempDir content;
    std::filesystem::create_directories(content.File("fonts"));
    ASSERT_FALSE(FileSystem::WriteFileAtomic(content.File(Font::kContentPath), "not a font at all"));
    // The first root holds the damaged font and the second the shipped one, so both the fallback
    // and the plain path are compared.
    for (const std::string& root : {content.path(), std::string(CANOPY_SOURCE_DIR) + "/content"}) {
        SCOPED_TRACE(root);
        Content::SetRoot(root);
        LogCapture log;
        Font::Baked baked;
        // Joined at once, so the references stay valid while the thread runs, and baked is
        // complete before this thread reads it.
        std::thread([&baked, &root] { baked = Font::BakeDefault(root); }).join();
        EXPECT_TRUE(log.entries().empty());
        Font adopted;
        ASSERT_TRUE(adopted.Adopt(std::move(baked)));
        // Taken as a copy, because LoadDefault below writes to the same log.
        const std::vector<LogEntry> said = log.entries();
        Font loaded;
        ASSERT_TRUE(loaded.LoadDefault());
        ASSERT_EQ(log.entries().size(), said.size() * 2);
        for (std::size_t i = 0; i < said.size(); ++i) {
            // LoadDefault's messages follow Adopt's in the log: if Adopt logged two, entries 2 and
            // 3 must repeat 0 and 1.
            EXPECT_EQ(log.entries()[said.size() + i].message, said[i].message);
        }
        // Messages are expected for the damaged root and none for the shipped one.
        EXPECT_EQ(said.empty(), root != content.path());
        ASSERT_TRUE(adopted.loaded());
        EXPECT_EQ(adopted.Ascent(48.0f), loaded.Ascent(48.0f));
        EXPECT_EQ(adopted.LineHeight(48.0f), loaded.LineHeight(48.0f));
        // Includes a letter outside ASCII, and compares both the place in the atlas and the
        // advance.
        for (char32_t c : {U'A', U'g', U'?', U'\u00e9'}) {
            EXPECT_EQ(adopted.GlyphFor(c).uv.x, loaded.GlyphFor(c).uv.x);
            EXPECT_EQ(adopted.GlyphFor(c).advance, loaded.GlyphFor(c).advance);
        }
        const auto a = adopted.atlas()->RawData();
        const auto b = loaded.atlas()->RawData();
        EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end()));
    }
    // Nothing to read anywhere: an empty font, and the reason logged when adopted.
    LogCapture log;
    // Baked from a named file, so no system font stands in. The failure stays inside the baked
    // value and is logged only when Adopt takes it.
    Font::Baked missing = Font::BakeFile(content.File("fonts/none.ttf"));
    EXPECT_TRUE(log.entries().empty());
    Font none;
    EXPECT_FALSE(none.Adopt(std::move(missing)));
    EXPECT_FALSE(none.loaded());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "none.ttf"));
    Content::SetRoot(std::string(CANOPY_SOURCE_DIR) + "/content");
}

}  // namespace
}  // namespace canopy::testing
