// The windowed game with a damaged font in its content folder: it says so, draws its text with the
// system's copy, and runs to its last frame (it used to crash inside stb_truetype).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/core/file_system.h"
#include "platform/ui/font.h"
#include "tests/app/canopy_child.h"
#include "tests/support/engine_fixture.h"

#ifdef CANOPY_HAS_APP

namespace canopy::testing {
namespace {

TEST(FontAppTest, ADamagedContentFontIsReportedAndTheWindowedGameRunsOn) {
    TempDir dir;
    const std::string content = dir.File("content");
    std::filesystem::copy(std::string(CANOPY_SOURCE_DIR) + "/content", content,
                          std::filesystem::copy_options::recursive);
    // The shipped font with its glyph table moved far past its end: stb_truetype would read there.
    const std::string font = content + "/" + Font::kContentPath;
    std::string bytes = FileSystem::ReadFile(font).value_or("");
    ASSERT_GT(bytes.size(), 100000u);
    const std::size_t tables =
        static_cast<unsigned char>(bytes[4]) << 8 | static_cast<unsigned char>(bytes[5]);
    bool moved = false;
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t record = 12 + 16 * i;
        if (bytes.compare(record, 4, "glyf") == 0) {
            bytes.replace(record + 8, 4, "\x7f\xff\xff\x00");
            moved = true;
        }
    }
    ASSERT_TRUE(moved);
    ASSERT_FALSE(FileSystem::WriteFileAtomic(font, bytes));

    const std::string shot = dir.File("shot.png");
    const CanopyRun run = RunCanopy({"--content-dir", content, "--data-dir", dir.File("data"), "--frames",
                                     "20", "--screenshot", shot, "--no-vsync"},
                                    {.signalAfter = std::nullopt,
                                     .signal = 0,
                                     .env = {{"SDL_VIDEODRIVER", "offscreen"},
                                             {"SDL_AUDIODRIVER", "dummy"},
                                             {"LSAN_OPTIONS", "detect_leaks=0"}}});
    if (run.status == 1 && run.err.find("Cannot open the game window") != std::string::npos) {
        GTEST_SKIP() << "no GL context under SDL's offscreen driver here: " << run.err;
    }
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("cannot be used"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("falling back to the system's font"), std::string::npos) << run.err;
    EXPECT_TRUE(std::filesystem::exists(shot));
}

}  // namespace
}  // namespace canopy::testing

#endif  // CANOPY_HAS_APP
