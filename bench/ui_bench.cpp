// BM_UiSteadyFrame watches one frame of a canvas of 200 elements (images and labels) with the draw
// list on and nothing changing: the list is kept, and allocs_per_frame must stay 0.
// BM_UiRaycast watches one pointer tested against that canvas (the top element under it).
// BM_FontBake bakes the shipped font into its glyph atlas, as the first frame does.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/rect_transform.h"
#include "platform/core/scene_object.h"
#include "platform/input/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/font.h"
#include "platform/ui/graphic_raycaster.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_module.h"

namespace {

// 20 panels of 10 elements (a group, an image background, labels and fill bars).
void BuildCanvas() {
    canopy::Screen::SetSize(1080, 1920);
    canopy::SceneObject& canvas = canopy::SceneObject::CreateUI("Canvas");
    canvas.AddComponent<canopy::Canvas>();
    canvas.AddComponent<canopy::CanvasScaler>();
    canvas.AddComponent<canopy::GraphicRaycaster>();
    for (int p = 0; p < 20; ++p) {
        canopy::SceneObject& panel = canopy::SceneObject::CreateUI("Panel", &canvas.transform());
        panel.rectTransform()->SetSizeDelta({500, 90});
        panel.rectTransform()->SetAnchoredPosition({(p % 2) * 520.0f - 260.0f, (p / 2) * 95.0f - 475.0f});
        panel.AddComponent<canopy::CanvasGroup>().SetAlpha(0.9f);
        panel.AddComponent<canopy::Image>();
        for (int e = 0; e < 9; ++e) {
            canopy::SceneObject& o = canopy::SceneObject::CreateUI("Element", &panel.transform());
            o.rectTransform()->SetSizeDelta({50, 40});
            o.rectTransform()->SetAnchoredPosition({e * 52.0f - 210.0f, 0});
            if (e % 3 == 0) {
                // Appended rather than "L" + to_string: GCC 12 warns falsely (-Wrestrict) on that.
                std::string label = "L";
                label += std::to_string(e);
                o.AddComponent<canopy::Text>().SetText(label);
            } else {
                auto& image = o.AddComponent<canopy::Image>();
                image.SetType(canopy::Image::Type::Filled);
                image.SetFillMethod(e % 3 == 1 ? canopy::Image::FillMethod::Horizontal
                                               : canopy::Image::FillMethod::Radial360);
                image.SetFillAmount(0.7f);
            }
        }
    }
}

void BM_UiSteadyFrame(benchmark::State& state) {
    canopy::Log::SetConsoleEnabled(false);
    canopy::Engine engine;
    canopy::UiModule::Get().SetBuildDrawList(true);
    BuildCanvas();
    for (int i = 0; i < 10; ++i) {
        engine.Frame(1.0 / 60.0);
    }
    const std::uint64_t version = canopy::UiModule::Get().drawList().version;
    canopy::bench::RunFramesCountingAllocations(state, [&](std::uint64_t) { engine.Frame(1.0 / 60.0); });
    state.counters["rebuilds"] = static_cast<double>(canopy::UiModule::Get().drawList().version - version);
}
BENCHMARK(BM_UiSteadyFrame);

void BM_UiRaycast(benchmark::State& state) {
    canopy::Log::SetConsoleEnabled(false);
    canopy::Engine engine;
    BuildCanvas();
    engine.Frame(1.0 / 60.0);
    canopy::UiModule& ui = canopy::UiModule::Get();
    int hits = 0;
    canopy::bench::RunFramesCountingAllocations(
        state,
        [&](std::uint64_t i) {
            const canopy::Vector2 p{static_cast<float>(i % 1080), static_cast<float>((i * 7) % 1920)};
            hits += ui.Raycast(p) != nullptr;
        },
        "allocs_per_raycast");
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_UiRaycast);

void BM_FontBake(benchmark::State& state) {
    std::ifstream in(std::string(CANOPY_SOURCE_DIR) + "/content/fonts/DejaVuSans.ttf", std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
    canopy::Font font;
    for (auto _ : state) {
        if (!font.LoadFromMemory(bytes, "DejaVuSans.ttf")) {
            state.SkipWithError("the shipped font did not bake");
            return;
        }
        benchmark::DoNotOptimize(font.atlas());
    }
}
BENCHMARK(BM_FontBake)->Unit(benchmark::kMillisecond);

}  // namespace
