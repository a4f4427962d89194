#include "app/window_run.h"

#include <SDL.h>
#include <sys/resource.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/floor_comparison.h"
#include "app/font_bake.h"
#include "app/frame_loop.h"
#include "app/stop_signals.h"
#include "app/unplayable_level.h"
#include "platform/audio/audio_player.h"
#include "platform/content/content.h"
#include "platform/core/application.h"
#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/core/file_system.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"
#include "platform/input/cursor.h"
#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/input/sdl_touch_source.h"
#include "platform/render/effect_visuals.h"
#include "platform/render/gl/draw_capture.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/gl/gl_window.h"
#include "platform/render/png_file.h"
#include "platform/services/effect_player.h"
#include "platform/services/haptics.h"
#include "platform/ui/ui_module.h"

#if __has_include("game/autoplay_run.h")
#include "game/autoplay_run.h"
#include "game/player_controller.h"
#define CANOPY_HAS_AUTOPLAY 1
#endif

namespace {

using SteadyClock = std::chrono::steady_clock;
// Taken while statics initialise, before main: the time to the first frame counts the whole start.
const SteadyClock::time_point kProcessStart = SteadyClock::now();

double MillisecondsSince(SteadyClock::time_point t) {
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - t).count();
}

bool ParseSize(const std::string& text, int& width, int& height) {
    int w = 0;
    int h = 0;
    char x = 0;
    char rest = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') || w < 64 ||
        h < 64 || w > 16384 || h > 16384) {
        return false;
    }
    width = w;
    height = h;
    return true;
}

struct WindowState {
    canopy::gl::GlWindow& window;
    canopy::gl::GlRenderer& renderer;
    canopy::SdlTouchSource& touch;
};

void UpdateScreen(WindowState& s);

// A key held down repeats; only the first press counts.
bool IsBackKey(const SDL_Event& e) {
    if (e.type != SDL_KEYDOWN || e.key.repeat != 0) {
        return false;
    }
    return e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK ||
           e.key.keysym.scancode == SDL_SCANCODE_AC_BACK;
}
void ApplyCursor(SDL_Window* window, canopy::CursorLockMode& applied, bool& appliedVisible);

// Shows each frame at the end of it: screenshot, swap, then the window's events for the next one.
// Living in the frame (an engine module's end-of-frame hook) rather than in a loop of our own, it
// presents every frame whoever drives the engine: the window loop, or the autoplay bot's run.
class WindowPresenter final : public canopy::EngineModule {
public:
    WindowState* state = nullptr;
    const WindowOptions* options = nullptr;
    canopy::AudioPlayer* audio = nullptr;
    // The bot's runs step a fixed clock at whatever speed frames draw: their sound follows it.
    canopy::AudioPlayer::Clocking audioClocking = canopy::AudioPlayer::Clocking::Device;
    int frames = -1;          // stop after this many; negative: no limit
    bool feedTouches = true;  // false while the bot plays: the mouse must not fight it
    bool stats = false;
    int shown = 0;
    int status = 0;
    bool stop = false;  // the window was closed or the frame limit reached
    SteadyClock::time_point firstShown{};
    double firstShownMs = 0.0;
    // --bench: the draw list of the last frame of each slice of the game's (and of the last
    // frame, where the limit says which) goes here, and the floor replays it after that slice.
    canopy::gl::DrawCapture* capture = nullptr;
    FloorComparison* floor = nullptr;
    SteadyClock::time_point sliceStart{};
    int sliceShown = 1;  // the frame the slice being timed follows

    // The first scene is built at the end of the engine's first frame, so that frame draws an
    // empty sky: it is not shown, and the window's first picture is the game's (its title).
    void OnRender() override {
        if (shown == 0 && !sceneDrawn_) {
            for (int i = 0; i < canopy::SceneManager::sceneCount(); ++i) {
                sceneDrawn_ = sceneDrawn_ || canopy::SceneManager::GetSceneAt(i).buildIndex() >= 0;
            }
        }
    }

    void OnEndOfFrame() override {
        if (!state || stop) {
            return;
        }
        // A first scene that could not be built shows what there is, after a frame or two.
        if (shown == 0 && !sceneDrawn_ && ++unshown_ <= kMostUnshown) {
            PollEvents();
            return;
        }
        ++shown;
        if (capture && (FloorComparison::EndsSlice(shown + 1) || shown + 1 == frames)) {
            state->renderer.CaptureNextFrame(capture);
        }
        ApplyCursor(state->window.sdlWindow(), cursorLock_, cursorVisible_);
        if (options->traceTouches) {
            Trace();
        }
        const bool last = frames >= 0 && shown >= frames;
        if (last && !options->screenshot.empty()) {
            Screenshot();
        }
        if (shown == 1) {
            // The sound is ready when the first picture shows. The device and the sounds have been
            // opening on a thread since the window opened (the driver's probing and the sounds'
            // conversion take tens of milliseconds); what is left is waited for here, while the
            // driver draws that picture: its commands are issued, the swap has not waited for them.
            std::string error;
            if (!audio->FinishOpen(error, audioClocking)) {
                canopy::Log::Info("No audio device ({}); the game plays silently", error);
            }
        }
        if (shown == 2) {
            // The program the first frame could do without, built once it shows (and counted in
            // the frames after it).
            std::string error;
            if (!state->renderer.BuildDeferred(error)) {
                canopy::Log::Warning("A mesh program was refused ({}); the full one draws its meshes", error);
            }
        }
        state->window.Swap();
        if (shown == 1) {
            firstShown = SteadyClock::now();
            firstShownMs = MillisecondsSince(kProcessStart);
            sliceStart = firstShown;
            if (stats) {
                std::printf("First frame shown %.1f ms after start\n", firstShownMs);
                std::fflush(stdout);  // a script driving the window waits for this line
            }
        }
        if (floor && !last && FloorComparison::EndsSlice(shown)) {
            EndSlice();
        }
        PollEvents();
        stop = stop || last;
    }

    // The slice of the game's frames since the last ends here, and the floor takes its turn. The
    // game's clock is the bot's fixed step or the system's; a system clock sees the floor's turn as
    // one long frame, which the engine's longest step bounds.
    void EndSlice() {
        state->window.Finish();
        const double seconds = std::chrono::duration<double>(SteadyClock::now() - sliceStart).count();
        if (!floor->Slice(*capture, shown - sliceShown, seconds, options->size) && status == 0) {
            status = 1;
        }
        sliceShown = shown;
        sliceStart = SteadyClock::now();
    }

private:
    void PollEvents() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) {
                stop = true;
            } else if (IsBackKey(e)) {
                // Escape on a desktop, the back key on a phone: the game's pause screen, opened or
                // closed (not while the bot plays, which a pause would stall). Closing the window quits.
                if (feedTouches) {
                    canopy::Input::PressBack();
                }
            } else if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                                     e.window.event == SDL_WINDOWEVENT_RESIZED)) {
                UpdateScreen(*state);
            }
            if (feedTouches) {
                state->touch.HandleEvent(e, canopy::Input::tracker(), SDL_GetNumTouchDevices());
            }
        }
    }
    void Trace() {
        static constexpr const char* kPhases[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
        for (const canopy::Touch& t : canopy::Input::touches()) {
            if (t.phase != canopy::TouchPhase::Stationary) {
                std::printf("touch %d %s %.1f %.1f\n", t.fingerId, kPhases[static_cast<int>(t.phase)],
                            t.position.x, t.position.y);
            }
        }
#ifdef CANOPY_HAS_AUTOPLAY
        // What the touches did to the runner: its state and the umbrella's open value, on change.
        if (const PlayerController* player = PlayerController::Instance()) {
            const int state = static_cast<int>(player->State());
            if (state != tracedState_ || player->UmbrellaOpenVal() != tracedOpen_) {
                tracedState_ = state;
                tracedOpen_ = player->UmbrellaOpenVal();
                std::printf("runner %d open %.3f\n", state, static_cast<double>(tracedOpen_));
            }
        }
#endif
        std::fflush(stdout);
    }
    int tracedState_ = -1;
    float tracedOpen_ = -1.0f;
    static constexpr int kMostUnshown = 2;
    bool sceneDrawn_ = false;
    int unshown_ = 0;
    void Screenshot() {
        std::vector<std::uint8_t> pixels;
        int w = 0;
        int h = 0;
        std::string error;
        if (!state->renderer.ReadPixels(pixels, w, h) ||
            !canopy::PngFile::Write(options->screenshot, w, h, pixels, error)) {
            canopy::Log::Error("Screenshot {} failed: {}", options->screenshot,
                               error.empty() ? "cannot read the frame" : error);
            status = 1;
        } else {
            canopy::Log::Info("Screenshot of frame {} written to {} ({}x{})", shown, options->screenshot, w,
                              h);
        }
    }

    canopy::CursorLockMode cursorLock_ = canopy::CursorLockMode::None;
    bool cursorVisible_ = true;
};

void UpdateScreen(WindowState& s) {
    int dw = 1;
    int dh = 1;
    int ww = 1;
    int wh = 1;
    s.window.DrawableSize(dw, dh);
    s.window.WindowSize(ww, wh);
    if (dw != canopy::Screen::width() || dh != canopy::Screen::height()) {
        canopy::Screen::SetSize(dw, dh);
    }
    canopy::Screen::SetDpi(s.window.Dpi());
    s.touch.SetPixelScale(static_cast<float>(dw) / static_cast<float>(std::max(1, ww)),
                          static_cast<float>(dh) / static_cast<float>(std::max(1, wh)));
    s.renderer.SetViewport(dw, dh);
}

// Applies the game's pointer lock and cursor visibility to the window when they change.
void ApplyCursor(SDL_Window* window, canopy::CursorLockMode& applied, bool& appliedVisible) {
    using canopy::Cursor;
    using canopy::CursorLockMode;
    if (Cursor::lockState() != applied) {
        applied = Cursor::lockState();
        SDL_SetRelativeMouseMode(applied == CursorLockMode::Locked ? SDL_TRUE : SDL_FALSE);
        SDL_SetWindowGrab(window, applied == CursorLockMode::Confined ? SDL_TRUE : SDL_FALSE);
    }
    if (Cursor::visible() != appliedVisible) {
        appliedVisible = Cursor::visible();
        SDL_ShowCursor(appliedVisible ? SDL_ENABLE : SDL_DISABLE);
    }
}

}  // namespace

void AddWindowOptions(CLI::App& cli, WindowOptions& options) {
    cli.add_option("--size", options.size, "Window size in points, WxH (default 540x960)");
    cli.add_flag("--fullscreen", options.fullscreen, "Fill the screen");
    cli.add_flag("--no-vsync", options.noVsync, "Draw as fast as possible");
    cli.add_option("--screenshot", options.screenshot, "Write the last frame (see --frames) as PNG and exit");
    cli.add_flag("--stats", options.stats, "Print the time to the first frame and the frame rate");
    cli.add_flag("--bench", options.bench,
                 "Measure frames per second: no vsync, 600 frames unless --frames says otherwise");
    cli.add_flag("--trace-touches", options.traceTouches,
                 "Print each touch that begins, moves or ends, and the runner's state and open value");
    cli.add_option("--scene", options.scene,
                   "Also build this scene file (under the content folder) into scene 0");
}

namespace {

// What a windowed run holds from its first frame to its last, on the heap: in the browser the
// frames run after RunWindowed has returned to the page.
class WindowRun final : public FrameLoopBody {
public:
    WindowRun(canopy::Engine& engine, const WindowOptions& options) : engine_(engine), options_(options) {}

    // Opens the window and everything drawn or heard in it; the exit status when that fails.
    std::optional<int> Open(const canopy::gl::WindowSettings& settings, int frames, bool stats,
                            const std::string& autoplay, int levels);
    bool Frame() override;
    int Finish() override;

private:
    canopy::Engine& engine_;
    const WindowOptions options_;
    canopy::gl::GlWindow window_;
    canopy::gl::GlRenderer* renderer_ = nullptr;
    canopy::AudioPlayer* audio_ = nullptr;
    WindowPresenter* presenter_ = nullptr;
    std::optional<WindowState> state_;
    canopy::ScopedConnection haptics_;
    canopy::ScopedConnection sample_;
    canopy::gl::DrawCapture capture_;
    FloorComparison floor_;
    FontBake font_;
    bool stats_ = false;
#ifdef CANOPY_HAS_AUTOPLAY
    std::optional<AutoplaySteps> autoplay_;
#endif
    int autoplayStatus_ = 0;
};

std::optional<int> WindowRun::Open(const canopy::gl::WindowSettings& settings, int frames, bool stats,
                                   const std::string& autoplay, int levels) {
    using namespace canopy;
    stats_ = stats;
    // The font bakes while the window and its context open; the sound opens after (see below).
    font_.Start();
    std::string error;
    if (!window_.Open(settings, error)) {
        Log::Error("Cannot open the game window: {}. Use --headless to run without a display.", error);
        return 1;
    }
    // The sound opens while the shaders, the scene and the first frame are made (see WindowPresenter).
    audio_ = &engine_.Module<AudioPlayer>();
    audio_->BeginOpen();
    renderer_ = &engine_.Module<gl::GlRenderer>();
    // Compiled once: later starts take the linked programs from the data folder where the driver allows.
    const std::string shaderCache = FileSystem::Join(Application::persistentDataPath(), "shaders.cache");
    if (!renderer_->Init(window_.isEs(), error, shaderCache, /*deferFlatFog=*/true)) {
        Log::Error("The graphics driver refused the game's shaders ({}). Use --headless to run without them.",
                   error);
        return 1;
    }
    Log::Info("Window: {}", window_.description());
    Log::Info("Shaders: {} of {} from the cache {} (one more after the first frame)",
              renderer_->programsFromCache(), gl::GlRenderer::kProgramCount - 1, shaderCache);
    engine_.Module<EffectVisuals>();
    engine_.Module<UiModule>().UseFont(font_.Take());
    // A phone would vibrate; the desktop says so in the log.
    haptics_ = EffectSystem::Current().played.Connect([](const PlayedEffect& e) {
        if (e.effect.kind == EffectKind::Haptic && Haptics::isEnabled()) {
            Log::Info("Haptic \"{}\": intensity {}, {} s", e.effect.name, e.effect.intensity,
                      e.effect.duration);
        }
    });
    if (!options_.scene.empty()) {
        sample_ = SceneManager::sceneLoaded().Connect(
            [&engine = engine_, path = options_.scene](Scene& scene, LoadSceneMode) {
                if (scene.buildIndex() == 0) {
                    Engine::BuildScope into(engine, scene);
                    Content::BuildScene(path);
                }
            });
    }

    SdlTouchSource& touch = Input::UseTouchSource<SdlTouchSource>();
    state_.emplace(WindowState{window_, *renderer_, touch});
    UpdateScreen(*state_);
    presenter_ = &engine_.Module<WindowPresenter>();
    presenter_->state = &*state_;
    presenter_->options = &options_;
    presenter_->audio = audio_;
    presenter_->frames = frames;
    presenter_->stats = stats;
    if (options_.bench) {
        presenter_->capture = &capture_;
        if (floor_.Find()) {
            presenter_->floor = &floor_;
        }
    }

    if (!autoplay.empty()) {
#ifdef CANOPY_HAS_AUTOPLAY
        // The bot drives the frames on the fixed step it always uses; each one is shown. A closed
        // window, the frame limit or a stop signal ends its run at the end of the frame.
        presenter_->feedTouches = false;
        // In the browser the bot's frames come one per animation frame, at the device's pace;
        // waiting there for the device to take a frame's sound would hold the page still.
        presenter_->audioClocking =
            FrameLoopPacedByDisplay() ? AudioPlayer::Clocking::Device : AudioPlayer::Clocking::Frames;
        AutoplayRunOptions run;
        run.stopRequested = [presenter = presenter_] {
            return presenter->stop || StopSignals::Requested() || UnplayableLevel::Happened();
        };
        autoplay_.emplace(StartAutoplayCommand(autoplay == "wrong", levels, std::move(run)));
#else
        (void)levels;
        Log::Error("--autoplay needs the game, which this build does not have");
        autoplayStatus_ = 2;
        presenter_->stop = true;
#endif
        return std::nullopt;
    }
    engine_.SetClock(std::make_unique<SystemClock>());
    return std::nullopt;
}

bool WindowRun::Frame() {
    using namespace canopy;
#ifdef CANOPY_HAS_AUTOPLAY
    if (autoplay_) {
        if (autoplay_->Next()) {
            engine_.Frame(AutoplayRunOptions{}.frameSeconds);
            return true;
        }
        autoplayStatus_ = autoplay_->Result() ? 0 : 1;
        return false;
    }
#endif
    if (presenter_->stop || Application::isQuitting() || StopSignals::Requested() ||
        UnplayableLevel::Happened()) {
        return false;
    }
    engine_.Frame();
    return true;
}

int WindowRun::Finish() {
    using namespace canopy;
    FrameFigures figures;
    figures.firstFrameMs = presenter_->firstShownMs;
    if (presenter_->floor && presenter_->shown > presenter_->sliceShown) {
        presenter_->EndSlice();  // the game's last slice, and the floor's after it
    }
    if (stats_ && presenter_->shown > 1) {
        // With the floor's turns between the game's slices, the game's time is its slices' alone.
        const double seconds =
            presenter_->floor ? floor_.gameSeconds() : MillisecondsSince(presenter_->firstShown) / 1000.0;
        figures.framesPerSecond = seconds > 0 ? (presenter_->shown - 1) / seconds : 0.0;
        const gl::GlRenderer::Stats& s = renderer_->stats();
        std::printf(
            "%d frames after the first in %.2f s: %.1f frames per second (%dx%d; last frame: %d draws, "
            "%d state changes, %d drawn, %d culled, %lld triangles)\n",
            presenter_->shown - 1, seconds, figures.framesPerSecond, Screen::width(), Screen::height(),
            s.drawCalls, s.stateChanges, s.drawn, s.culled, s.triangles);
    }
    if (stats_) {
        // The driver's memory counts too: a software rasteriser's queued frames show here.
        rusage usage{};
        if (getrusage(RUSAGE_SELF, &usage) == 0) {
            figures.peakResidentKib = usage.ru_maxrss;
            std::printf("Peak resident memory: %ld MiB\n", usage.ru_maxrss / 1024);
        }
    }
    std::fflush(stdout);
    presenter_->capture = nullptr;
    if (options_.bench && (!presenter_->floor || !floor_.Report(figures)) && presenter_->status == 0) {
        presenter_->status = 1;
    }
    // The engine outlives the window: GL objects and the audio device go while they still can.
    presenter_->state = nullptr;
    renderer_->Shutdown();
    audio_->Close();
    return autoplayStatus_ != 0 ? autoplayStatus_ : presenter_->status;
}

}  // namespace

int RunWindowed(canopy::Engine& engine, const WindowOptions& options, int frames, const std::string& autoplay,
                int levels) {
    using namespace canopy;
    gl::WindowSettings settings;
    if (!options.size.empty() && !ParseSize(options.size, settings.width, settings.height)) {
        Log::Error("--size wants WIDTHxHEIGHT between 64 and 16384, as in 540x960; got \"{}\"", options.size);
        return 2;
    }
    settings.fullscreen = options.fullscreen;
    settings.vsync = !options.noVsync && !options.bench;
    const bool stats = options.stats || options.bench;
    if (options.bench && frames < 0) {
        frames = 600;
    }
    if (!options.screenshot.empty() && frames < 0) {
        frames = 60;
    }

    // SIGTERM and SIGINT stop the game at the end of a frame (StopSignals): SDL keeps its hands off.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    auto run = std::make_unique<WindowRun>(engine, options);
    if (const std::optional<int> failed = run->Open(settings, frames, stats, autoplay, levels)) {
        return *failed;
    }
    return RunFrameLoop(std::move(run));
}
