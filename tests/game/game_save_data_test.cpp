#include <gtest/gtest.h>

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

}  // namespace
}  // namespace game::testing
