/*
 * Loads the level sequence from the source tree's content and checks which level a running number
 * yields, then that levels 0 to 11 lead to prefabs whose root carries a GamePrefabLevel. The
 * fixture sets the content root before the test body loads anything. The error count at the end
 * covers the loads made before it.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/game_prefab_level.h"
#include "platform/content/content.h"
#include "platform/core/scene_object.h"
#include "quorvel_tools/level_manager/level_sequences/level_sequence.h"
#include "quorvel_tools/level_manager/levels/prefabs/prefab_level_data.h"
#include "tests/support/engine_fixture.h"

namespace game::testing {
namespace {

using QuorvelTools::LevelManager::Levels::Prefabs::PrefabLevelData;
using QuorvelTools::LevelManager::LevelSequences::LevelSequence;

class GameLevelsContentTest : public canopy::testing::EngineFixture {
protected:
    void SetUp() override { canopy::Content::SetRoot(std::string(CANOPY_SOURCE_DIR) + "/content"); }
};

TEST_F(GameLevelsContentTest, TheSequencePlaysTwelveLevelsThenLoopsFromTheFifth) {
    auto* sequence = canopy::Content::Load<LevelSequence>("data/level_sequence.json");
    ASSERT_NE(sequence, nullptr);
    struct Case {
        int number;
        const char* id;
    };
    // Past the twelfth level the last eight repeat: 12 goes back to index 4, which is level_05, 19
    // reaches level_12, and 20 starts the loop again.
    for (const Case c : {Case{0, "level_01"}, Case{11, "level_12"}, Case{12, "level_05"},
                         Case{19, "level_12"}, Case{20, "level_05"}}) {
        auto* data = dynamic_cast<PrefabLevelData*>(sequence->GetLevel(c.number));
        ASSERT_NE(data, nullptr) << c.number;
        EXPECT_EQ(data->Id(), c.id) << c.number;
    }
    for (int n = 0; n < 12; ++n) {
        auto* data = dynamic_cast<PrefabLevelData*>(sequence->GetLevel(n));
        ASSERT_NE(data, nullptr);
        ASSERT_NE(data->LevelRef(), nullptr) << data->Id();
        EXPECT_NE(data->LevelRef()->root().GetComponent<GamePrefabLevel>(), nullptr) << data->Id();
    }
    EXPECT_EQ(log.Count(canopy::LogLevel::Error), 0);
}

}  // namespace
}  // namespace game::testing
