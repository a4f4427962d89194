#include <gtest/gtest.h>

#include <string>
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
    const std::string b1 = sequence->GetLevel(1)->Id();
    EXPECT_TRUE(b1 == "b" || b1 == "c");
}

TEST_F(SequenceContent, InvalidSequencesAreRefusedNamingTheFileAndTheField) {
    struct Case {
        std::string text;
        std::string where;
        std::string what;
    };
    const std::string a = R"({"path": "levels/a.json"})";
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
