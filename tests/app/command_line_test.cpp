// The command line as the executable reads it: options that cannot apply together are refused
// (status 2, saying which), and the bot reports what happened, even a level that ends before its
// start tap.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/file_system.h"
#include "tests/app/canopy_child.h"
#include "tests/support/engine_fixture.h"

#ifdef CANOPY_HAS_APP

namespace canopy::testing {
namespace {

// Runs the real executable once per case and checks three things: the exit status, the reason
// given on standard error, and that nothing was written before the refusal.
TEST(CommandLineTest, OptionsThatCannotApplyTogetherAreRefused) {
    TempDir dir;
    const std::string content = std::string(CANOPY_SOURCE_DIR) + "/content";
    // Each case pairs a conflicting set of options with a fragment of the message it must produce.
    // The fragment names the option at fault, so a refusal for some other reason does not pass.
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--headless", "--scene", "samples/render/scene.json"}, "--scene needs the game's window"},
        {{"--headless", "--screenshot", dir.File("shot.png")}, "--screenshot needs the game's window"},
        {{"--headless", "--size", "300x400"}, "--size needs the game's window"},
        {{"--headless", "--fullscreen"}, "--fullscreen needs the game's window"},
        {{"--headless", "--no-vsync"}, "--no-vsync needs the game's window"},
        {{"--headless", "--stats"}, "--stats needs the game's window"},
        {{"--headless", "--bench"}, "--bench needs the game's window"},
        {{"--headless", "--trace-touches"}, "--trace-touches needs the game's window"},
        {{"--record", dir.File("x.rec")}, "--record works only with --headless"},
        {{"--replay", dir.File("x.rec")}, "--replay works only with --headless"},
        {{"--digest"}, "--digest works only with --headless"},
        {{"--report-memory"}, "--report-memory works only with --headless"},
        {{"--headless", "--levels", "3"}, "--levels counts the bot's attempts: it needs --autoplay"},
        {{"--headless", "--replay", dir.File("x.rec"), "--record", dir.File("y.rec")},
         "--record cannot be used with --replay"},
        {{"--headless", "--replay", dir.File("x.rec"), "--frames", "10"},
         "--frames cannot be used with --replay"},
        {{"--headless", "--keep-progress"}, "--keep-progress keeps what a replay reaches: it needs --replay"},
        {{"--headless", "--autoplay", "--frames", "10"}, "--frames does not apply to --headless --autoplay"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args) {
            line += a + " ";
        }
        // All cases share the same assertions, so the trace is what tells which command line
        // failed.
        SCOPED_TRACE(line);
        std::vector<std::string> args = c.args;
        // The content folder is a real one, so the conflict is what is left to refuse. The data
        // folder is only named, not created, which lets the check below treat its existence as a
        // write by the child.
        args.insert(args.end(), {"--content-dir", content, "--data-dir", dir.File("data")});
        // An empty signalAfter means RunCanopy never sends a signal, so the 0 is unused. The empty
        // DISPLAY leaves the child no X display to open a window on, should a case without
        // --headless be accepted by mistake.
        const CanopyRun run =
            RunCanopy(args, {.signalAfter = std::nullopt, .signal = 0, .env = {{"DISPLAY", ""}}});
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir.File("data"))) << "a refused command line touched the data";
    }
}

// Level 1 with its finish line moved onto the runner's start: the level is won before the bot's
// start tap. The bot says so, and a replay of its recording says the same.
TEST(CommandLineTest, ALevelWonInItsFirstFramesIsReportedAsWon) {
    TempDir dir;
    const std::string content = dir.File("content");
    // The level is edited in a private copy, so the source tree stays as it is for other tests.
    std::filesystem::copy(std::string(CANOPY_SOURCE_DIR) + "/content", content,
                          std::filesystem::copy_options::recursive);
    const std::string levelFile = content + "/level_templates/level_01.json";
    // An unreadable file parses as JSON null, whose children are an empty range: the loop does
    // nothing, moved stays false, and the assertion after it reports the problem.
    nlohmann::json level = nlohmann::json::parse(FileSystem::ReadFile(levelFile).value_or("null"));
    bool moved = false;
    for (nlohmann::json& child : level["root"]["children"]) {
        if (child.value("name", "") == "EndLine1") {
            child["transform"]["localPosition"] = {0.0, -3.0, 0.0};
            moved = true;
        }
    }
    ASSERT_TRUE(moved) << "level 1 has no EndLine1";
    // The write's result tests true on failure, hence ASSERT_FALSE.
    ASSERT_FALSE(FileSystem::WriteFileAtomic(levelFile, level.dump(1)));

    const std::string recording = dir.File("run.rec");
    // Two levels are asked for so that the run also shows the bot carrying on to level 2 after a
    // win that needed no tap.
    const CanopyRun played = RunCanopy({"--headless", "--autoplay", "--levels", "2", "--content-dir", content,
                                        "--data-dir", dir.File("data"), "--record", recording, "--digest"});
    EXPECT_EQ(played.status, 0) << played.err;
    EXPECT_NE(played.out.find("level 1: won in 0.00 s of game time, 0 frames\n"), std::string::npos)
        << played.out << played.err;
    EXPECT_NE(played.out.find("level 2: won"), std::string::npos) << played.out;
    EXPECT_EQ(played.err.find("never showed a level"), std::string::npos) << played.err;

    // The replay gets the same edited content, since the shipped level 1 would play differently,
    // but a data folder of its own, so no save from the first run can help it along.
    const CanopyRun replayed = RunCanopy({"--headless", "--replay", recording, "--digest", "--content-dir",
                                          content, "--data-dir", dir.File("other")});
    EXPECT_EQ(replayed.status, 0) << replayed.err;
    // Comparing the whole output covers the result lines of both levels and what --digest prints.
    EXPECT_EQ(replayed.out, played.out);
}

}  // namespace
}  // namespace canopy::testing

#endif  // CANOPY_HAS_APP
