// Tap Hopper: a second game on the engine and the tool library alone.
//
//   tap_hopper [--levels N] [--wrong] [--data-dir DIR]
//   tap_hopper --window [--bot] [--frames N --screenshot FILE] [--data-dir DIR]
//
// The bot plays N attempts (default 3) headless, through the touch screen, one line each; the
// level reached is saved in DIR (default ./tap-hopper-data), so the next run goes on from it.
// --window opens a window to play in (tap, or swipe left and right), --bot lets the bot play
// there; --frames N stops after N frames, writing the last one to the --screenshot file.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "hopper_bot.h"
#include "hopper_game.h"
#include "platform/content/content.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/input/scripted_touch_source.h"
#include "quorvel_tools/camera_manager/camera_manager.h"
#include "quorvel_tools/camera_manager/managed_camera.h"
#ifdef TAP_HOPPER_WINDOW
#include "window_play.h"
#endif

namespace {

struct Options {
    int levels = 3;
    bool wrong = false;
    bool window = false;
    bool bot = false;
    int frames = 0;
    std::string screenshot;
    std::string dataDir = "tap-hopper-data";
};

bool Parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--wrong" || arg == "--window" || arg == "--bot") {
            (arg == "--wrong" ? options.wrong : arg == "--window" ? options.window : options.bot) = true;
        } else if ((arg == "--data-dir" || arg == "--screenshot") && i + 1 < argc) {
            (arg == "--data-dir" ? options.dataDir : options.screenshot) = argv[++i];
        } else if ((arg == "--levels" || arg == "--frames") && i + 1 < argc) {
            const std::string value = argv[++i];
            char* end = nullptr;
            const long n = std::strtol(value.c_str(), &end, 10);
            if (*end != '\0' || n < 1 || n > 100000) {
                std::fprintf(stderr, "%s wants a number from 1 to 100000, not '%s'\n", argv[i - 1],
                             value.c_str());
                return false;
            }
            (arg == "--levels" ? options.levels : options.frames) = static_cast<int>(n);
        } else {
            std::fprintf(
                stderr,
                "unknown option '%s'\nusage: tap_hopper [--levels N] [--wrong] [--data-dir DIR]\n"
                "       tap_hopper --window [--bot] [--frames N --screenshot FILE] [--data-dir DIR]\n",
                argv[i]);
            return false;
        }
    }
    if (options.dataDir.empty() || (!options.screenshot.empty() && options.frames == 0)) {
        std::fputs("--data-dir wants a folder, --screenshot a frame count (--frames)\n", stderr);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Options options;
    if (!Parse(argc, argv, options)) {
        return 2;
    }
    canopy::Engine engine({.persistentDataPath = options.dataDir});
    canopy::Content::SetRoot(TAP_HOPPER_CONTENT_DIR);
    canopy::Screen::SetSize(1080, 1920);
    auto& touches = canopy::Input::UseTouchSource<canopy::ScriptedTouchSource>();
    {
        canopy::Engine::ActivationBatch batch(engine);
        if (!canopy::Content::BuildScene("scene.json")) {
            std::fprintf(stderr, "the pond cannot be built from %s/scene.json\n", TAP_HOPPER_CONTENT_DIR);
            return 1;
        }
    }
    canopy::SceneObject* root = canopy::SceneObject::Find("Game");
    auto* game = root ? root->GetComponent<TapHopper::HopperGame>() : nullptr;
    if (!game) {
        std::fputs("the scene has no TapHopper.HopperGame on an object named Game\n", stderr);
        return 1;
    }
    int attempts = 0;
    double started = canopy::Time::timeAsDouble();
    game->OnAttemptEnd.Add([&](int level, bool won, int hops) {
        const double now = canopy::Time::timeAsDouble();
        const auto* cameras = QuorvelTools::CameraManager::CameraManager::Instance();
        const auto* camera = cameras ? cameras->CurrentManagedCamera() : nullptr;
        std::printf("level %d: %s after %d hops, %.2f s (camera: %s, shakes: %zu)\n", level,
                    won ? "won" : "fell in", hops, now - started,
                    camera ? camera->sceneObject().name().c_str() : "none",
                    QuorvelTools::CameraManager::CameraManager::shakes().size());
        started = now;
        ++attempts;
    });
    TapHopper::HopperBot bot(touches, *game, options.wrong);
    if (options.window) {
#ifdef TAP_HOPPER_WINDOW
        TapHopper::WindowOptions window;
        if (options.bot) {
            window.botStep = [&] {
                bot.Step();
                return attempts < options.levels;
            };
        }
        window.frames = options.frames;
        window.screenshot = options.screenshot;
        const int status = TapHopper::PlayInWindow(engine, window);
        std::printf("saved: next level %d, %d won in all\n", game->save()->levelIndex + 1,
                    game->save()->wins);
        return status;
#else
        std::fputs("this build has no window (canopy was found without its window component)\n", stderr);
        return 2;
#endif
    }
    // Far more frames than any level needs: a bot that stops making progress ends the run.
    const long limit = 60L * 60L * options.levels;
    for (long frame = 0; frame < limit && attempts < options.levels; ++frame) {
        bot.Step();
        engine.Frame(1.0 / 60.0);
    }
    if (attempts < options.levels) {
        std::printf("stuck: %d of %d attempts played\n", attempts, options.levels);
        return 1;
    }
    std::printf("saved: next level %d, %d won in all\n", game->save()->levelIndex + 1, game->save()->wins);
    return 0;
}
