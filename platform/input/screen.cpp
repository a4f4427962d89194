/*
 * Keeps one process-wide record of the display's size, density and safe area, which the getters
 * read and the setters overwrite. The order of set-up matters: SetSize also rewrites the safe area
 * and the native size, so SetSafeArea and SetNativeSize have to follow it.
 */
#include "platform/input/screen.h"

namespace canopy {
namespace {

struct ScreenState {
    int width = 1080;
    int height = 1920;
    int nativeWidth = 1080;
    int nativeHeight = 1920;
    float dpi = 0.0f;
    Rect safeArea{0.0f, 0.0f, 1080.0f, 1920.0f};
};

ScreenState& State() {
    static ScreenState state;
    return state;
}

}  // namespace

int Screen::width() {
    return State().width;
}
int Screen::height() {
    return State().height;
}
float Screen::dpi() {
    return State().dpi;
}
Rect Screen::safeArea() {
    return State().safeArea;
}
int Screen::nativeWidth() {
    return State().nativeWidth;
}
int Screen::nativeHeight() {
    return State().nativeHeight;
}

void Screen::SetSize(int width, int height) {
    ScreenState& s = State();
    s.width = width;
    s.height = height;
    s.nativeWidth = width;
    s.nativeHeight = height;
    // After SetSize(1440, 2560) the safe area is (0, 0, 1440, 2560); the density keeps its value.
    s.safeArea = Rect(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
}

void Screen::SetDpi(float dpi) {
    State().dpi = dpi;
}
void Screen::SetSafeArea(Rect area) {
    State().safeArea = area;
}
void Screen::SetNativeSize(int width, int height) {
    State().nativeWidth = width;
    State().nativeHeight = height;
}

}  // namespace canopy
