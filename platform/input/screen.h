#pragma once
// The device screen: size in pixels (origin at the bottom-left), density and the safe area that
// notches and rounded corners leave free. The app sets them from its window; tests set them directly.

#include "platform/math/rect.h"

namespace canopy {

class Screen {
public:
    [[nodiscard]] static int width();
    [[nodiscard]] static int height();
    // Dots per inch as the platform reports it; 0 when unknown.
    [[nodiscard]] static float dpi();
    // The part of the screen free of notches and rounded corners, in pixels. The whole screen
    // unless set.
    [[nodiscard]] static Rect safeArea();
    // The native resolution of the main display (width, height in pixels).
    [[nodiscard]] static int nativeWidth();
    [[nodiscard]] static int nativeHeight();

    // Set-up by the platform layer (window, device) or a test. Setting the size resets the safe
    // area to the whole screen and the native size to the new size.
    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
    static void SetSafeArea(Rect area);
    static void SetNativeSize(int width, int height);
};

}  // namespace canopy
