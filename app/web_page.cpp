#include "app/web_page.h"

#include <emscripten.h>

#include <algorithm>

#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/math/rect.h"

#if __has_include("game/menus/pause.h")
#include "game/menus/pause.h"
#define CANOPY_HAS_PAUSE 1
#endif

namespace {

struct Insets {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    double ratio = 1;
};
Insets insets;

canopy::Rect SafeRect() {
    const auto w = static_cast<float>(canopy::Screen::width());
    const auto h = static_cast<float>(canopy::Screen::height());
    const auto px = [](double css) { return static_cast<float>(std::max(0.0, css * insets.ratio)); };
    const float left = std::min(px(insets.left), w);
    const float right = std::min(px(insets.right), w - left);
    const float top = std::min(px(insets.top), h);
    const float bottom = std::min(px(insets.bottom), h - top);
    // The screen's origin is its bottom-left corner.
    return {left, bottom, w - left - right, h - top - bottom};
}

}  // namespace

void ApplyPageSafeArea() {
    if (canopy::Screen::width() <= 0 || canopy::Screen::height() <= 0) {
        return;
    }
    const canopy::Rect want = SafeRect();
    const canopy::Rect have = canopy::Screen::safeArea();
    if (have.x != want.x || have.y != want.y || have.width != want.width || have.height != want.height) {
        canopy::Screen::SetSafeArea(want);
        // Said once a change: the page's test and a phone's remote console read it.
        canopy::Log::Info("Safe area: {} {} {} {} of {} x {} pixels", want.x, want.y, want.width, want.height,
                          canopy::Screen::width(), canopy::Screen::height());
    }
}

extern "C" {

EMSCRIPTEN_KEEPALIVE void canopy_set_safe_area(double left, double top, double right, double bottom,
                                               double pixelRatio) {
    insets = {left, top, right, bottom, pixelRatio > 0 ? pixelRatio : 1.0};
}

EMSCRIPTEN_KEEPALIVE void canopy_page_hidden() {
#ifdef CANOPY_HAS_PAUSE
    // Queued as the back key is: the first frame after the page shows again opens the pause
    // screen, before game time moves on by more than the engine's longest frame.
    if (Menus::Pause::CanPause() && !Menus::Pause::IsPaused()) {
        canopy::Input::PressBack();
        canopy::Log::Info("The page was hidden: the game pauses");
    }
#endif
}

}  // extern "C"
