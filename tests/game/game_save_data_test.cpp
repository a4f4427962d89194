#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "game/game_save_data.h"
#include "platform/core/file_system.h"
#include "tests/support/engine_fixture.h"

namespace game::testing {
namespace {

class GameSaveDataTest : public canopy::testing::EngineFixture {
protected:
    [[nodiscard]] std::string File() const { return dataDir() + "/Save.save"; }
};

TEST_F(GameSaveDataTest, TheRecordIsExactlyTheLevelIndex) {
    auto save = GameSaveData::Create("Save");
    EXPECT_FALSE(save->Load()) << "a first run has no record";
    EXPECT_EQ(save->RealLevelIndex(), 0);
    EXPECT_EQ(save->FakeLevelIndex(), 1);
    save->UpdateLevel();
    save->UpdateLevel();
    save->Save();
    EXPECT_EQ(canopy::FileSystem::ReadFile(File()).value_or(""), R"({"realLevelIndex":2})");

    auto again = GameSaveData::Create("Save");
    EXPECT_TRUE(again->Load());
    EXPECT_EQ(again->RealLevelIndex(), 2);
}

TEST_F(GameSaveDataTest, ABrokenRecordMeansANewGame) {
    for (const char* broken : {"{\"realLevelIndex\":", "not json", "{\"realLevelIndex\":\"three\"}"}) {
        SCOPED_TRACE(broken);
        ASSERT_FALSE(canopy::FileSystem::WriteFileAtomic(File(), broken));
        auto save = GameSaveData::Create("Save");
        save->realLevelIndex = 7;
        EXPECT_FALSE(save->Load());
        EXPECT_EQ(save->RealLevelIndex(), 0);
    }
}

// The game never writes a negative index, nor one whose shown number (index + 1) would not fit:
// such a record is taken for a broken one. The largest index that fits stays where it is on a win
// rather than wrapping to a negative one.
TEST_F(GameSaveDataTest, AnIndexOutsideTheShowableRangeMeansANewGameAndTheLastOneStays) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        std::int64_t stored;
        std::int32_t loaded;
    };
    for (const Case c : {Case{-3, 0}, Case{std::numeric_limits<std::int32_t>::min(), 0}, Case{kMax, 0},
                         Case{kMax - 1, kMax - 1}}) {
        SCOPED_TRACE(c.stored);
        ASSERT_FALSE(canopy::FileSystem::WriteFileAtomic(
            File(), "{\"realLevelIndex\":" + std::to_string(c.stored) + "}"));
        auto save = GameSaveData::Create("Save");
        save->Load();
        EXPECT_EQ(save->RealLevelIndex(), c.loaded);
        EXPECT_EQ(save->FakeLevelIndex(), c.loaded + 1);
    }
    auto save = GameSaveData::Create("Save");
    save->Load();
    save->UpdateLevel();
    EXPECT_EQ(save->RealLevelIndex(), kMax - 1);
    EXPECT_EQ(save->FakeLevelIndex(), kMax);
}

}  // namespace
}  // namespace game::testing
