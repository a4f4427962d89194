/*
 * Writes sequence and level files as JSON, loads them through canopy::Content and checks the
 * levels they give and the errors they log. Well-formed sequences are asked for levels by number,
 * which also shows when a level file is read. Malformed ones must give a null sequence and an
 * error that names the file and the field. Each test starts with the template levels a, b and c
 * already written by the fixture, so levels/gone.json, which no code here writes, stands for a
 * missing file.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "quorvel_tools/level_manager/level_sequences/level_sequence_by_loop.h"
#include "quorvel_tools/level_manager/level_sequences/level_sequence_by_loop_and_hub.h"
#include "quorvel_tools/level_manager/level_sequences/level_sequence_by_loop_and_step.h"
#include "quorvel_tools/level_manager/levels/level_data.h"
#include "tests/quorvel_tools/level_manager/level_content_fixture.h"

namespace QuorvelTools::LevelManager::testing {
namespace {

using LevelSequences::LevelSequence;
using LevelSequences::LevelSequenceByLoopAndStep;

class SequenceContent : public LevelContentFixture {
protected:
    void SetUp() override {
        for (const char* id : {"a", "b", "c"}) {
            WriteTemplateLevel(id);
        }
    }
};

// The loop that starts at 0 answers numbers 0 to 5, because the next one starts at 6. Its two
// steps take turns, so 0 and 2 fall on step 0, which holds only a, and 1 falls on step 1. Number 7
// is past 6 and gets the second loop's single level, c.
TEST_F(SequenceContent, LoopsAndStepsReadFromAFile) {
    Write("steps.json", R"({"type": "LevelSequenceByLoopAndStep", "fields": {"m_seed": 4,
        "m_defaultlevel": {"path": "levels/c.json"},
        "m_loops": [{"m_levelMin": 0, "m_steps": [{"m_levels": [{"path": "levels/a.json"}]},
                                                  {"m_levels": [{"path": "levels/b.json"}, {"path": "levels/c.json"}]}]},
                    {"m_levelMin": 6, "m_steps": [{"m_levels": [{"path": "levels/c.json"}]}]}]}})");
    auto* sequence = canopy::Content::Load<LevelSequenceByLoopAndStep>("steps.json");
    ASSERT_NE(sequence, nullptr) << Errors();
    ASSERT_EQ(sequence->m_loops.size(), 2u);
    EXPECT_EQ(sequence->m_loops[1].LevelMin(), 6);
    EXPECT_EQ(sequence->m_loops[0].NumberOfStep(), 2);
    EXPECT_EQ(sequence->GetLevel(0)->Id(), "a");
    EXPECT_EQ(sequence->GetLevel(2)->Id(), "a");
    EXPECT_EQ(sequence->GetLevel(7)->Id(), "c");
    // Step 1 holds two levels and the seed decides which comes up, so the check accepts either
    // one.
    const std::string b1 = sequence->GetLevel(1)->Id();
    EXPECT_TRUE(b1 == "b" || b1 == "c");
}

// The sequences name their levels' files without reading them: each is read, and checked, when its
// level is first asked for, so a missing or broken one fails only there.
TEST_F(SequenceContent, EachLevelFileIsReadWhenItsLevelIsFirstAskedFor) {
    // A number is not accepted for m_levelRef, so this file exists and parses but fails at that
    // field.
    Write("levels/broken.json",
          R"({"type": "PrefabLevelData", "fields": {"m_id": "broken", "m_levelRef": 3}})");
    // With three entries, number 3 wraps round to the first one again, past both bad levels. The
    // steps file gets the same effect from three steps of one level each.
    const std::string list =
        R"([{"path": "levels/a.json"}, {"path": "levels/broken.json"}, {"path": "levels/gone.json"}])";
    const std::pair<const char*, std::string> sequences[] = {
        {"loop.json", R"({"type": "LevelSequenceByLoop", "fields": {"m_levelsData": )" + list + "}}"},
        {"hub.json",
         R"({"type": "LevelSequenceByLoopAndHub", "fields": {"m_hubData": {"path": "levels/b.json"},
            "m_levelsData": )" +
             list + "}}"},
        {"steps.json", R"({"type": "LevelSequenceByLoopAndStep", "fields": {"m_loops": [{"m_levelMin": 0,
            "m_steps": [{"m_levels": [{"path": "levels/a.json"}]}, {"m_levels": [{"path": "levels/broken.json"}]},
                        {"m_levels": [{"path": "levels/gone.json"}]}]}]}})"},
    };
    for (const auto& [file, text] : sequences) {
        SCOPED_TRACE(file);
        Write(file, text);
        // The same two bad files are used for every sequence. Without clearing, errors logged for
        // loop.json would satisfy the checks made for hub.json and steps.json.
        log.Clear();
        auto* sequence = canopy::Content::Load<LevelSequence>(file);
        ASSERT_NE(sequence, nullptr) << Errors();
        // An empty error log here shows that loading the sequence did not read the broken or
        // missing level, since either would have logged an error.
        EXPECT_EQ(Errors(), "");
        ASSERT_NE(sequence->GetLevel(0), nullptr) << Errors();
        EXPECT_EQ(sequence->GetLevel(0)->Id(), "a");
        // A level that cannot be loaded is answered with null, not with an exception, so callers
        // have to check the result.
        EXPECT_EQ(sequence->GetLevel(1), nullptr);
        EXPECT_TRUE(Logged(canopy::LogLevel::Error, {"levels/broken.json#/fields/m_levelRef"})) << Errors();
        EXPECT_EQ(sequence->GetLevel(2), nullptr);
        EXPECT_TRUE(Logged(canopy::LogLevel::Error, {"levels/gone.json"})) << Errors();
        EXPECT_EQ(sequence->GetLevel(3)->Id(), "a") << "a good level still plays after them";
    }
}

TEST_F(SequenceContent, InvalidSequencesAreRefusedNamingTheFileAndTheField) {
    // text is the whole file, where is the place in it that the error must point at, and what is a
    // fragment of the expected message.
    struct Case {
        std::string text;
        std::string where;
        std::string what;
    };
    const std::string a = R"({"path": "levels/a.json"})";
    // The ranges in the messages depend on the list: with one level the sole valid m_resetIndex is
    // 0, hence "0 to 0". A null entry is reported at its own position, a missing m_levelsData is
    // treated like an empty one, and a misspelt field such as m_stepz is an error instead of being
    // ignored.
    const Case cases[] = {
        {R"({"type": "LevelSequenceByLoop", "fields": {"m_levelsData": []}})", "#/fields/m_levelsData",
         "at least one level"},
        {R"({"type": "LevelSequenceByLoop"})", "#/fields/m_levelsData", "at least one level"},
        {R"({"type": "LevelSequenceByLoop", "fields": {"m_levelsData": [)" + a + R"(], "m_resetIndex": 1}})",
         "#/fields/m_resetIndex", "0 to 0"},
        {R"({"type": "LevelSequenceByLoop", "fields": {"m_levelsData": [)" + a + R"(], "m_resetIndex": -1}})",
         "#/fields/m_resetIndex", "position in m_levelsData"},
        {R"({"type": "LevelSequenceByLoop", "fields": {"m_levelsData": [)" + a + R"(, null]}})",
         "#/fields/m_levelsData/1", "not null"},
        {R"({"type": "LevelSequenceByLoopAndHub", "fields": {"m_hubData": )" + a + R"(, "m_levelsData": [)" +
             a + R"(], "m_resetIndex": 3}})",
         "#/fields/m_resetIndex", "position in m_levelsData"},
        {R"({"type": "LevelSequenceByLoopAndStep", "fields": {"m_loops": [{"m_levelMin": 5, "m_steps": []}]}})",
         "#/fields/m_loops/0/m_steps", "at least one step"},
        {R"({"type": "LevelSequenceByLoopAndStep", "fields": {"m_loops": [
             {"m_levelMin": 0, "m_steps": [{"m_levels": [)" +
             a + R"(]}]}, {"m_levelMin": 9, "m_steps": [{}]}]}})",
         "#/fields/m_loops/1/m_steps/0/m_levels", "at least one level"},
        {R"({"type": "LevelSequenceByLoopAndStep", "fields": {"m_seed": 1}})", "#/fields/m_defaultlevel",
         "every level is the default"},
        {R"({"type": "LevelSequenceByLoopAndStep", "fields": {"m_loops": [{"m_levelMin": 0, "m_stepz": []}]}})",
         "#/fields/m_loops/0/m_stepz", "unknown field"},
    };
    // The log is not cleared between cases. A file name of its own for each case keeps an earlier
    // case's error from matching a later one.
    int n = 0;
    for (const Case& c : cases) {
        const std::string file = "bad/sequence" + std::to_string(n++) + ".json";
        Write(file, c.text);
        EXPECT_EQ(canopy::Content::Load<LevelSequence>(file), nullptr) << c.text;
        EXPECT_TRUE(Logged(canopy::LogLevel::Error, {file + c.where, c.what})) << c.text << "\n" << Errors();
    }
}

}  // namespace
}  // namespace QuorvelTools::LevelManager::testing
