#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/file_system.h"
#include "quorvel_tools/core/save/serialization_manager.h"
#include "tests/game/main_scene_fixture.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

class DamagedSaveTest : public MainSceneFixture {
protected:
    [[nodiscard]] std::string SavePath() const { return dataDir() + "/Save.save"; }
    [[nodiscard]] int Errors(std::string_view text) const {
        int n = 0;
        for (const canopy::LogEntry& e : log.entries()) {
            n += e.level == canopy::LogLevel::Error && e.message.find(text) != std::string::npos;
        }
        return n;
    }
};

// Whatever stands at the save's name and cannot be loaded is kept aside before the new game
// writes anything, and the player is told once; before, the first win wrote over it.
TEST_F(DamagedSaveTest, WhatCannotBeLoadedIsKeptAsideAndANewGameBegins) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* said;  // what the load failure says of it
    };
    const Case cases[] = {
        {"truncated", [](const std::string& p) { std::ofstream(p) << R"({"realLevelIndex":)"; }, ""},
        {"junk", [](const std::string& p) { std::ofstream(p) << "%%%% not a save"; }, ""},
        {"NULs", [](const std::string& p) { std::ofstream(p) << std::string(64, '\0'); }, ""},
        {"over the cap",
         [](const std::string& p) {
             std::ofstream(p) << "{";
             fs::resize_file(p, QuorvelTools::Core::Save::SerializationManager::kMaxLoadBytes + 1);
         },
         "more than"},
        {"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "a FIFO is there"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        c.make(SavePath());
        const fs::file_type kind = fs::symlink_status(SavePath()).type();
        Boot();
        EXPECT_EQ(Caption(), "Level 1") << "a new game";
        EXPECT_EQ(fs::symlink_status(SavePath() + ".bad").type(), kind) << "kept aside as it was";
        EXPECT_FALSE(fs::exists(fs::symlink_status(SavePath()))) << "nothing written over it yet";
        EXPECT_TRUE(log.Contains(canopy::LogLevel::Warning, "it is kept as '" + SavePath() + ".bad'"));
        EXPECT_TRUE(log.Contains(canopy::LogLevel::Info, c.said));
        RestartEngine();
        // The next start finds no save and plays on: the kept file is not moved again.
        Boot();
        EXPECT_FALSE(fs::exists(fs::symlink_status(SavePath() + ".bad.1")));
        fs::remove(SavePath() + ".bad");
        RestartEngine();
    }
}

// A link at the save's name is not followed, wherever it points: a save kept elsewhere, a device,
// nothing, a folder. The game says so once, leaves the link and what it points to as they are,
// begins a new game and keeps the levels won in memory, never writing through or over the link.
TEST_F(DamagedSaveTest, ALinkAtTheSavesNameIsReportedAndLeftAsItIs) {
    canopy::testing::TempDir outside;
    const std::string elsewhere = outside.File("Save.save");
    std::ofstream(elsewhere) << R"({"realLevelIndex":6})";
    const std::string targets[] = {elsewhere, "/dev/zero", outside.File("none"), outside.path()};
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        log.Clear();
        fs::create_symlink(target, SavePath());
        Boot();
        EXPECT_EQ(Caption(), "Level 1") << "a new game: nothing is read through the link";
        EXPECT_EQ(Errors("'" + SavePath() + "' is a symbolic link"), 1);

        TapToStart();
        MoveToFinish();
        ASSERT_TRUE(FramesUntil([] { return Shown(Screens().Win()); }, 60 * 6));
        TapButton();
        ASSERT_TRUE(WaitForLevel());
        EXPECT_EQ(Caption(), "Level 2") << "the level won is kept in memory";
        EXPECT_EQ(Errors("progress is not saved"), 1) << "told once";
        EXPECT_EQ(fs::read_symlink(SavePath()), target) << "the link is left as it was";
        EXPECT_FALSE(fs::exists(fs::symlink_status(SavePath() + ".bad"))) << "and where it was";
        RestartEngine();
        fs::remove(SavePath());
    }
    EXPECT_EQ(canopy::FileSystem::ReadFile(elsewhere).value_or(""), R"({"realLevelIndex":6})");
}

TEST_F(DamagedSaveTest, AnEarlierKeptFileIsNeverReplaced) {
    std::ofstream(SavePath() + ".bad") << "first";
    std::ofstream(SavePath()) << "second";
    Boot();
    EXPECT_EQ(canopy::FileSystem::ReadFile(SavePath() + ".bad").value_or(""), "first");
    EXPECT_EQ(canopy::FileSystem::ReadFile(SavePath() + ".bad.1").value_or(""), "second");
}

}  // namespace
}  // namespace game::testing
