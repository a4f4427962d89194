/*
 * Drives the window loop frame by frame and checks when it stops, what it leaves on disk and which
 * touch source feeds input. The fixture hides the window and gives the scene a main camera. A test
 * changes the shared options first, then opens the loop and calls Frame with a fixed step of 1/60
 * s until it returns false. Frame's result is read beside the engine's frame count, which tells a
 * stop after a frame from a stop before one.
 */
#include "platform/render/gl/window_loop.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/camera/camera.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/input/input_module.h"
#include "platform/input/screen.h"
#include "platform/input/sdl_touch_source.h"
#include "tests/platform/render/gl/driver_allocations.h"
#include "tests/support/engine_fixture.h"

namespace canopy::testing {
namespace {

// A window under SDL's offscreen driver (no display needed) over a scene with a camera.
class WindowLoopTest : public EngineFixture {
protected:
    void SetUp() override {
        // SDL reads this hint when its video subsystem starts, so it has to be set before a test
        // opens the loop.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SceneObject& camera = SceneObject::Create("Main Camera");
        camera.SetTag("MainCamera");
        camera.AddComponent<Camera>();
        options.window.width = 96;
        options.window.height = 160;
        options.window.hidden = true;
        options.window.vsync = false;
    }
    gl::WindowLoopOptions options;
    TempDir shots;
};

TEST_F(WindowLoopTest, RunsTheEnginesFramesAndEndsAtItsCountWithTheLastOneWritten) {
    options.frames = 3;
    options.screenshot = shots.File("last.png");
    // Declared before the loop, so it is destroyed after it and spans the window's whole life.
    const DriverAllocations driver;
    gl::WindowLoop loop(engine());
    std::string error;
    ASSERT_TRUE(loop.Open(options, error)) << error;
    EXPECT_EQ(Screen::width(), 96) << "the screen is the drawable's size";
    EXPECT_EQ(Screen::height(), 160);
    EXPECT_NE(dynamic_cast<SdlTouchSource*>(Input::module().touchSource()), nullptr)
        << "the window's touches drive input";
    const int before = Time::frameCount();
    EXPECT_TRUE(loop.Frame(1.0 / 60.0));
    EXPECT_TRUE(loop.Frame(1.0 / 60.0));
    // The call that reaches options.frames still runs its frame, so false here goes with a count
    // of 3, not 2.
    EXPECT_FALSE(loop.Frame(1.0 / 60.0)) << "the third frame is the last";
    EXPECT_EQ(Time::frameCount() - before, 3);
    EXPECT_EQ(loop.shown(), 3);
    EXPECT_FALSE(loop.isOpen());
    EXPECT_FALSE(loop.Frame(1.0 / 60.0)) << "a closed loop runs no frame";
    EXPECT_EQ(Time::frameCount() - before, 3);
    std::ifstream png(options.screenshot, std::ios::binary);
    // A PNG starts with a non-ASCII byte and then the letters PNG, hence the offset of 1 below.
    // The zeroed buffer makes a file that cannot be read fail the comparison.
    char signature[4] = {};
    png.read(signature, 4);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG") << options.screenshot;
}

TEST_F(WindowLoopTest, AClosedWindowEndsTheLoopBeforeTheFrame) {
    options.feedTouches = false;
    const DriverAllocations driver;
    gl::WindowLoop loop(engine());
    std::string error;
    ASSERT_TRUE(loop.Open(options, error)) << error;
    EXPECT_EQ(dynamic_cast<SdlTouchSource*>(Input::module().touchSource()), nullptr)
        << "a bot keeps its own touches";
    EXPECT_TRUE(loop.Frame(1.0 / 60.0));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    const int before = Time::frameCount();
    EXPECT_FALSE(loop.Frame(1.0 / 60.0));
    EXPECT_EQ(Time::frameCount(), before);
    EXPECT_FALSE(loop.isOpen());
}

}  // namespace
}  // namespace canopy::testing
