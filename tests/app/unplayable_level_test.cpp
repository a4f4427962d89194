// Each level's file is read when that level is about to be played: a damaged level 5 leaves levels
// 1 to 4 playable, and reaching it stops the game with status 1, the file named, and the save still
// holding level 5 for the next start.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/file_system.h"
#include "tests/app/canopy_child.h"
#include "tests/support/engine_fixture.h"

#ifdef CANOPY_HAS_APP

namespace canopy::testing {
namespace {

class UnplayableLevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy(std::string(CANOPY_SOURCE_DIR) + "/content", content_,
                              std::filesystem::copy_options::recursive);
        // Cut short in the middle, as a failed download or a bad edit leaves it.
        const std::string level5 = content_ + "/data/level_data/level_05.json";
        const std::string whole = FileSystem::ReadFile(level5).value_or("");
        ASSERT_FALSE(whole.empty());
        ASSERT_FALSE(FileSystem::WriteFileAtomic(level5, whole.substr(0, whole.size() / 2)));
    }
    [[nodiscard]] CanopyRun Canopy(std::vector<std::string> args,
                                   std::vector<std::pair<std::string, std::string>> env = {}) const {
        args.insert(args.end(), {"--content-dir", content_, "--data-dir", data_});
        return RunCanopy(args, {.signalAfter = std::nullopt, .signal = 0, .env = std::move(env)});
    }
    [[nodiscard]] std::string Save() const { return FileSystem::ReadFile(data_ + "/Save.save").value_or(""); }
    static void ExpectStoppedAtLevel5(const CanopyRun& run) {
        EXPECT_EQ(run.status, 1) << run.out << run.err;
        EXPECT_NE(run.err.find("data/level_data/level_05.json#"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("Level 5 cannot be played"), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("level 5:"), std::string::npos) << run.out;
    }

    TempDir dir_;
    std::string content_ = dir_.File("content");
    std::string data_ = dir_.File("data");
};

TEST_F(UnplayableLevelTest, TheLevelsBeforeADamagedOnePlayAndReachingItStopsTheGameKeepingTheSave) {
    const CanopyRun played = Canopy({"--headless", "--autoplay", "--levels", "6"});
    for (int level = 1; level <= 4; ++level) {
        EXPECT_NE(played.out.find("level " + std::to_string(level) + ": won"), std::string::npos)
            << level << "\n"
            << played.out << played.err;
    }
    ExpectStoppedAtLevel5(played);
    EXPECT_EQ(Save(), "{\"realLevelIndex\":4}");

    // The next start, headless or in a window, goes to level 5 again and stops the same way.
    const CanopyRun again = Canopy({"--headless", "--frames", "600"});
    ExpectStoppedAtLevel5(again);
    const CanopyRun windowed =
        Canopy({"--frames", "600", "--no-vsync"}, {{"SDL_VIDEODRIVER", "offscreen"},
                                                   {"LIBGL_ALWAYS_SOFTWARE", "1"},
                                                   {"SDL_AUDIODRIVER", "dummy"},
                                                   {"LSAN_OPTIONS", "detect_leaks=0"}});
    ExpectStoppedAtLevel5(windowed);
    EXPECT_EQ(Save(), "{\"realLevelIndex\":4}");
}

}  // namespace
}  // namespace canopy::testing

#endif  // CANOPY_HAS_APP
