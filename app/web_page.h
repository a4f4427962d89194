#pragma once
// What the page tells the game in the browser build: the safe area of the screen (from CSS
// env(safe-area-inset-*)) and that the page was hidden. Called from web/canopy_pre.js.

// Applies the page's safe area to the Screen when the screen's size has reset it; once a frame.
void ApplyPageSafeArea();

extern "C" {
// The insets of the safe area, in CSS pixels, and the device pixel ratio they scale by.
void canopy_set_safe_area(double left, double top, double right, double bottom, double pixelRatio);
// The page went out of sight: the game pauses as the back key pauses it.
void canopy_page_hidden();
}
