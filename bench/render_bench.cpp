// BM_RenderFrame watches one rendered frame of the sample level at 540x960 on SDL's offscreen
// driver (Mesa's software renderer here): its time is the frame rate's inverse, and a steady frame,
// rain and a blend-shape umbrella included, must make no heap allocation (allocs_per_frame 0).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>

#include "bench/alloc_counter.h"
#include "platform/animation/skinned_mesh_renderer.h"
#include "platform/content/content.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/input/screen.h"
#include "platform/render/effect_visuals.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/gl/gl_window.h"
#include "platform/services/effect_player.h"

namespace {

void BM_RenderFrame(benchmark::State& state) {
    canopy::Log::SetConsoleEnabled(false);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    canopy::gl::GlWindow window;
    canopy::gl::WindowSettings settings;
    settings.hidden = true;
    settings.vsync = false;
    std::string error;
    if (!window.Open(settings, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    {
        canopy::Engine engine;
        canopy::gl::GlRenderer& renderer = engine.Module<canopy::gl::GlRenderer>();
        if (!renderer.Init(window.isEs(), error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        int w = 0;
        int h = 0;
        window.DrawableSize(w, h);
        canopy::Screen::SetSize(w, h);
        renderer.SetViewport(w, h);
        engine.Module<canopy::EffectVisuals>();
        canopy::Content::SetRoot(std::string(CANOPY_SOURCE_DIR) + "/content");
        if (!canopy::Content::BuildScene("samples/render/scene.json")) {
            state.SkipWithError("the sample scene did not load");
            return;
        }
        canopy::SceneObject* runner = canopy::SceneObject::Find("Runner");
        canopy::EffectPlayer& rain = runner->AddComponent<canopy::EffectPlayer>();
        rain.effects = {{canopy::EffectKind::Particles, "rain", 1.0f, 1e9f, true}};
        rain.PlayFeedbacks();
        canopy::SkinnedMeshRenderer* canopySkin =
            canopy::SceneObject::Find("Canopy")->GetComponent<canopy::SkinnedMeshRenderer>();
        for (int i = 0; i < 60; ++i) {
            engine.Frame(1.0 / 60.0);
        }
        canopy::bench::RunFramesCountingAllocations(state, [&](std::uint64_t i) {
            // The umbrella breathes open and shut: its mesh is blended and uploaded every frame.
            canopySkin->SetBlendShapeWeight(0, static_cast<float>(i % 100));
            engine.Frame(1.0 / 60.0);
            window.Swap();
        });
        state.counters["particles"] = renderer.stats().particles;
        state.counters["draws"] = renderer.stats().drawCalls;
        renderer.Shutdown();
    }
    window.Close();
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond);

}  // namespace
