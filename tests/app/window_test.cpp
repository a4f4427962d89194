// The real executable in a real window: each test starts its own virtual X server (xvfb-run -a
// picks a free display), so nothing is assumed about the machine's display.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/render/texture_2d.h"
#include "platform/render/texture_loader.h"
#include "tests/support/canopy_app.h"
#include "tests/support/engine_fixture.h"

#ifdef CANOPY_HAS_APP

namespace canopy::testing {
namespace {

// The app's trace lines: "touch FINGER PHASE X Y" and "runner STATE open OPEN".
struct TouchLine {
    int finger = -1;
    std::string phase;
    float x = 0;
    float y = 0;
};
std::optional<TouchLine> ParseTouch(const std::string& line) {
    TouchLine t;
    char phase[16] = {};
    if (std::sscanf(line.c_str(), "touch %d %15s %f %f", &t.finger, phase, &t.x, &t.y) != 4) {
        return std::nullopt;
    }
    t.phase = phase;
    return t;
}
struct RunnerLine {
    int state = -1;
    float open = 0;
};
std::optional<RunnerLine> ParseRunner(const std::string& line) {
    RunnerLine r;
    if (std::sscanf(line.c_str(), "runner %d open %f", &r.state, &r.open) != 2) {
        return std::nullopt;
    }
    return r;
}

class WindowAppTest : public ::testing::Test {
protected:
    // Runs a shell command line; returns its exit status.
    static int Run(const std::string& command) {
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static std::string Read(const std::string& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Runs `script` with sh inside a virtual X server of its own.
    static int RunInXvfb(const std::string& script) {
        std::string escaped;
        for (char c : script) {
            if (c == '"' || c == '$' || c == '\\' || c == '`') {
                escaped += '\\';
            }
            escaped += c;
        }
        return Run("timeout 120 xvfb-run -a -s '-screen 0 800x1100x24' sh -c \"" + escaped + "\"");
    }
    // Starts the game in the background, waits for its window as $w, runs `actions` (xdotool
    // commands), then ends the game as a window manager would.
    [[nodiscard]] std::string Drive(const std::string& args, const std::string& out,
                                    const std::string& actions) const {
        // The actions start once the first frame is up: a loaded machine (a sanitizer build) can take
        // seconds to get there, and input sent before then lands elsewhere.
        return App() + " " + args + " --trace-touches --stats --no-vsync --frames 100000000 > '" + out +
               "' 2>&1 & pid=$!; w=$(timeout 20 xdotool search --sync --name '^Canopy$' | head -n 1); "
               "[ -n \"$w\" ] || { kill $pid; exit 3; }; "
               "for i in $(seq 150); do grep -q 'First frame shown' '" +
               out + "' && break; sleep 0.2; done; sleep 0.5; " + actions +
               "; sleep 0.5; kill $pid; wait $pid";
    }
    [[nodiscard]] std::string App() const {
        // Mesa's software driver keeps a little memory per context that it never frees; under the
        // leak checker of a sanitizer build that would fail every windowed run. The headless runs
        // of the game are leak-checked by their own tests.
        return std::string("env LSAN_OPTIONS=detect_leaks=0 '") + CanopyApp() + "' --data-dir '" +
               dir_.File("data") + "' --content-dir '" + CANOPY_SOURCE_DIR + "/content'";
    }
    TempDir dir_;
};

// Frame 200 is past the title screen of the start (1.5 s of real time and its fade): llvmpipe
// draws this at some 60 frames a second, vsync holds a real display to its refresh rate.
TEST_F(WindowAppTest, AScreenshotOfTheSampleSceneShowsSkyTrackAndUmbrella) {
    const std::string png = dir_.File("shot.png");
    const std::string out = dir_.File("out.txt");
    ASSERT_EQ(Run("timeout 60 xvfb-run -a -s '-screen 0 800x1100x24' " + App() +
                  " --scene samples/render/scene.json --screenshot '" + png + "' --frames 200 --stats > '" +
                  out + "' 2>&1"),
              0)
        << Read(out);
    EXPECT_NE(Read(out).find("First frame shown"), std::string::npos);
    std::string error;
    const std::unique_ptr<Texture2D> shot = TextureLoader::Decode(png, error);
    ASSERT_NE(shot, nullptr) << error;
    ASSERT_EQ(shot->width(), 540);
    ASSERT_EQ(shot->height(), 960);
    // Sky at the top: blue above red (at the side, clear of the HUD in the top band).
    const Color sky = shot->GetPixel(30, 930);
    EXPECT_GT(sky.b, sky.r);
    EXPECT_GT(sky.b, 0.8f);
    // The near track under the runner: warm, red above blue.
    const Color track = shot->GetPixel(270, 60);
    EXPECT_GT(track.r, track.b + 0.2f);
    // The umbrella's strong pink somewhere in the middle of the screen.
    int pink = 0;
    for (int y = 300; y < 700; y += 2) {
        for (int x = 100; x < 440; x += 2) {
            const Color c = shot->GetPixel(x, y);
            pink += (c.r > 0.6f && c.g < 0.35f && c.b > 0.25f) ? 1 : 0;
        }
    }
    EXPECT_GT(pink, 200);
}

// Mesa's llvmpipe rasterises on threads of its own; a game that never waits for its frames runs
// ahead of them and the driver queues their scenes (level 1 peaked at 1.2 to 2.4 GiB that way).
// The game keeps one frame in flight, so its memory stays near the 140 MiB it needs (125 to 134 in
// the release build; the sanitizer build's allocator takes 610 to 675 MiB for the same run, the
// bound below is for it).
TEST_F(WindowAppTest, PeakMemoryStaysBoundedWhileTheDriverRasterisesOnThreads) {
    const std::string out = dir_.File("out.txt");
    ASSERT_EQ(Run("SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=4 timeout 120 " + App() +
                  " --autoplay --levels 1 --frames 600 --no-vsync --stats > '" + out + "' 2>&1"),
              0)
        << Read(out);
    const std::string text = Read(out);
    const std::size_t at = text.find("Peak resident memory: ");
    ASSERT_NE(at, std::string::npos) << text;
    const long mib = std::stol(text.substr(at + 22));
    EXPECT_GT(mib, 0);
    EXPECT_LT(mib, 800) << text;
}

// --bench times the game and the floor in alternating slices of 50 frames: 119 timed frames make
// three slices (50, 50, 19), each listed with both rates. A floor that does not answer leaves the
// game's own figures printed and the run failed.
TEST_F(WindowAppTest, TheBenchTimesTheGameAndTheFloorInAlternatingSlices) {
    const std::string env =
        "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null SDL_DISKAUDIODELAY=0 ";
    const std::string out = dir_.File("bench.txt");
    const int status =
        Run(env + "timeout 120 " + App() + " --autoplay --bench --frames 120 > '" + out + "' 2>&1");
    std::string text = Read(out);
    if (text.find("No floor program") != std::string::npos) {
        GTEST_SKIP() << "this build has no floor program";
    }
    ASSERT_EQ(status, 0) << text;
    EXPECT_NE(text.find("119 frames after the first"), std::string::npos) << text;
    EXPECT_NE(text.find("3 slices of up to 50 frames"), std::string::npos) << text;
    const std::size_t at = text.find("Slices, game/floor frames per second (draws replayed):");
    ASSERT_NE(at, std::string::npos) << text;
    std::istringstream slices(text.substr(at, text.find('\n', at) - at));
    std::string word;
    int listed = 0;
    while (slices >> word) {
        double game = 0;
        double floor = 0;
        if (std::sscanf(word.c_str(), "%lf/%lf", &game, &floor) == 2) {
            EXPECT_GT(game, 0) << word;
            EXPECT_GT(floor, 0) << word;
            ++listed;
        }
    }
    EXPECT_EQ(listed, 3) << text;
    EXPECT_NE(text.find("Against the floor: frame rate "), std::string::npos) << text;

    EXPECT_EQ(Run(env + "CANOPY_FLOOR=/bin/true timeout 120 " + App() +
                  " --autoplay --bench --frames 60 > '" + out + "' 2>&1"),
              1);
    text = Read(out);
    EXPECT_NE(text.find("did not run through"), std::string::npos) << text;
    EXPECT_NE(text.find("59 frames after the first"), std::string::npos) << text;
    EXPECT_EQ(text.find("Against the floor"), std::string::npos) << text;
}

TEST_F(WindowAppTest, AMouseDragReachesTheTouchListAsFingerZero) {
    const std::string out = dir_.File("touches.txt");
    // xdotool waits for the window, then drags 200 pixels upward.
    ASSERT_EQ(
        RunInXvfb(Drive("--scene samples/render/scene.json", out,
                        "xdotool mousemove --window $w 270 700 mousedown 1; sleep 0.3; "
                        "for y in 660 620 580 540 500; do xdotool mousemove --window $w 270 $y; sleep 0.1; "
                        "done; xdotool mouseup 1")),
        0)
        << Read(out);
    std::istringstream lines(Read(out));
    std::string line;
    float beganY = -1;
    float endedY = -1;
    int moves = 0;
    int otherFingers = 0;
    while (std::getline(lines, line)) {
        const auto touch = ParseTouch(line);
        if (!touch) {
            continue;
        }
        otherFingers += touch->finger != 0 ? 1 : 0;
        if (touch->phase == "Began") {
            beganY = touch->y;
            EXPECT_NEAR(touch->x, 270.0f, 1.0f);
        } else if (touch->phase == "Moved") {
            ++moves;
        } else if (touch->phase == "Ended") {
            endedY = touch->y;
        }
    }
    // Window y 700 is 260 from the bottom of a 960-pixel screen; 500 is 460. A touch that begins and
    // moves within one frame begins where the frame finds it: on a slow machine (a sanitizer build
    // draws a few frames a second) that is part of the way up.
    EXPECT_GE(beganY, 259.0f) << Read(out);
    EXPECT_LT(beganY, 459.0f) << Read(out);
    EXPECT_NEAR(endedY, 460.0f, 1.0f) << Read(out);
    EXPECT_GE(moves, 1);  // motions between two frames merge into one Moved: a loaded machine shows fewer
    EXPECT_EQ(otherFingers, 0);  // no second finger from a synthetic copy of the drag
}

// The real game: a tap on the start area starts the run, a drag up opens the umbrella.
TEST_F(WindowAppTest, ATapStartsTheRunAndADragUpOpensTheUmbrella) {
    const std::string out = dir_.File("game.txt");
    ASSERT_EQ(
        RunInXvfb(Drive("", out,
                        "xdotool mousemove --window $w 270 600 click 1; sleep 1; "
                        "xdotool mousemove --window $w 270 700 mousedown 1; sleep 0.2; "
                        "for y in 650 600 550 500 450; do xdotool mousemove --window $w 270 $y; sleep 0.1; "
                        "done; sleep 0.3; xdotool mouseup 1")),
        0)
        << Read(out);
    std::istringstream lines(Read(out));
    std::string line;
    bool idle = false;
    bool running = false;
    float opened = 0.0f;
    while (std::getline(lines, line)) {
        const auto runner = ParseRunner(line);
        if (!runner) {
            continue;
        }
        idle = idle || runner->state == 0;
        running = running || (idle && runner->state == 1);
        if (running) {
            opened = std::max(opened, runner->open);
        }
    }
    EXPECT_TRUE(idle) << Read(out);
    EXPECT_TRUE(running) << Read(out);
    EXPECT_GT(opened, 0.5f) << Read(out);
}

// Escape pauses: a drag on the pause screen leaves the umbrella shut; the phone's back key (X's
// XF86Back, which SDL reports as AC_Back) resumes, and the same drag then opens it.
TEST_F(WindowAppTest, EscapePausesAndTheBackKeyResumes) {
    const std::string out = dir_.File("pause.txt");
    auto drag = [](int x) {
        const std::string at = "xdotool mousemove --window $w " + std::to_string(x) + " ";
        return at + "700 mousedown 1; sleep 0.2; for y in 650 600 550 500 450; do " + at +
               "$y; sleep 0.1; done; sleep 0.3; xdotool mouseup 1; sleep 0.3";
    };
    ASSERT_EQ(RunInXvfb(Drive("", out,
                              "xdotool mousemove --window $w 270 600 click 1; sleep 1.5; "  // the title
                              "xdotool click 1; sleep 0.5; "                                // the start
                              "xdotool key --window $w Escape; sleep 0.5; " +
                                  drag(100) + "; xdotool key --window $w XF86Back; sleep 0.5; " + drag(400))),
              0)
        << Read(out);
    std::istringstream lines(Read(out));
    std::string line;
    int dragging = 0;  // which drag the last touch that began belongs to: 1 paused, 2 resumed
    bool running = false;
    float openedPaused = 0.0f;
    float openedResumed = 0.0f;
    while (std::getline(lines, line)) {
        if (const auto touch = ParseTouch(line); touch && touch->phase == "Began") {
            dragging = touch->x < 200.0f ? 1 : touch->x > 350.0f ? 2 : 0;
        }
        if (auto runner = ParseRunner(line)) {
            running = running || runner->state == 1;
            (dragging == 1 ? openedPaused : dragging == 2 ? openedResumed : runner->open) = runner->open;
        }
    }
    EXPECT_TRUE(running) << Read(out);
    EXPECT_EQ(openedPaused, 0.0f) << Read(out);
    EXPECT_GT(openedResumed, 0.5f) << Read(out);
}

// The bot plays through a touch source of its own; the window keeps its own one, and a resize while
// the bot plays writes the new pixel scale into it. The window's source must still be there (a
// sanitizer build stops the game at a write into freed memory), and the game takes the new size.
TEST_F(WindowAppTest, AResizeWhileTheBotPlaysReachesTheGame) {
    const std::string out = dir_.File("resize.txt");
    ASSERT_EQ(
        RunInXvfb(Drive("--autoplay --levels 1", out, "sleep 1; xdotool windowsize $w 500 800; sleep 2")), 0)
        << Read(out);
    EXPECT_NE(Read(out).find("(500x800;"), std::string::npos) << Read(out);
}

// The first picture the window shows is already the title screen, not the empty sky of a frame
// drawn before the first scene was built: most of it the title's deep blue, the game's name in
// white over the upper half.
TEST_F(WindowAppTest, TheFirstFrameShownIsTheTitle) {
    const std::string png = dir_.File("first.png");
    const std::string out = dir_.File("out.txt");
    ASSERT_EQ(Run("timeout 60 env SDL_VIDEODRIVER=offscreen " + App() + " --screenshot '" + png +
                  "' --frames 1 > '" + out + "' 2>&1"),
              0)
        << Read(out);
    std::string error;
    const std::unique_ptr<Texture2D> shot = TextureLoader::Decode(png, error);
    ASSERT_NE(shot, nullptr) << error;
    int deep = 0;
    int letters = 0;
    int all = 0;
    for (int y = 0; y < shot->height(); y += 2) {
        for (int x = 0; x < shot->width(); x += 2) {
            const Color c = shot->GetPixel(x, y);
            ++all;
            deep += c.b > 0.3f && c.b < 0.55f && c.r < 0.15f && c.g < 0.3f ? 1 : 0;
            letters += y > shot->height() / 2 && c.r > 0.9f && c.g > 0.9f && c.b > 0.9f ? 1 : 0;
        }
    }
    EXPECT_GT(deep, all * 6 / 10) << "the title's backdrop";
    EXPECT_GT(letters, 300) << "the game's name";
}

// What a player sees of level 1: the track in the middle, the caption and progress bar above.
TEST_F(WindowAppTest, AScreenshotOfTheGameShowsTheLevelItsCaptionAndTheProgressBar) {
    const std::string png = dir_.File("game.png");
    const std::string out = dir_.File("out.txt");
    ASSERT_EQ(Run("timeout 90 xvfb-run -a -s '-screen 0 800x1100x24' " + App() +
                  " --autoplay --screenshot '" + png + "' --frames 400 --no-vsync > '" + out + "' 2>&1"),
              0)
        << Read(out);
    std::string error;
    const std::unique_ptr<Texture2D> shot = TextureLoader::Decode(png, error);
    ASSERT_NE(shot, nullptr) << error;
    int white = 0;
    int yellow = 0;
    int track = 0;
    // The caption is small: every pixel of the top band is looked at for its letters.
    for (int y = 960 - 180; y < 960; ++y) {
        for (int x = 0; x < 540; ++x) {
            const Color c = shot->GetPixel(x, y);
            white += c.r > 0.93f && c.g > 0.93f && c.b > 0.93f ? 1 : 0;  // "Level 1"
        }
    }
    for (int y = 0; y < 960; y += 2) {
        for (int x = 0; x < 540; x += 2) {
            const Color c = shot->GetPixel(x, y);
            const bool top = y > 960 - 180;
            yellow += top && c.r > 0.9f && c.g > 0.6f && c.g < 0.9f && c.b < 0.3f ? 1 : 0;  // the bar's fill
            track += !top && c.r > c.b + 0.25f && c.g > 0.5f ? 1 : 0;  // warm track tiles
        }
    }
    EXPECT_GT(white, 100);
    EXPECT_GT(yellow, 100);
    EXPECT_GT(track, 5000);
}

TEST_F(WindowAppTest, WithoutADisplayItSaysHowToRunHeadless) {
    const std::string out = dir_.File("out.txt");
    EXPECT_EQ(Run("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 " + App() + " --frames 1 > '" + out +
                  "' 2>&1"),
              1);
    EXPECT_NE(Read(out).find("--headless"), std::string::npos) << Read(out);
}

TEST_F(WindowAppTest, ABadSizeIsRefused) {
    const std::string out = dir_.File("out.txt");
    EXPECT_EQ(Run(App() + " --size 12 --frames 1 > '" + out + "' 2>&1"), 2);
    EXPECT_NE(Read(out).find("WIDTHxHEIGHT"), std::string::npos) << Read(out);
}

}  // namespace
}  // namespace canopy::testing

#endif
