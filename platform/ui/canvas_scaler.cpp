/*
 * Works out how many pixels a canvas unit covers, from a fixed factor or from the screen's size;
 * Canvas::Fit asks for it and replaces results not above 0 with 1.
 */
#include "platform/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "platform/content/type_registry.h"
#include "platform/core/scene_object.h"
#include "platform/ui/canvas.h"

namespace canopy {

CANOPY_REGISTER_ENUM(CanvasScaler::ScaleMode,
                     {"ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize},
                     {"ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize});

CANOPY_REGISTER_TYPE(CanvasScaler, "CanvasScaler") {
    type.Field("uiScaleMode", &CanvasScaler::uiScaleMode);
    type.Field("referenceResolution", &CanvasScaler::referenceResolution);
    type.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    type.Field("scaleFactor", &CanvasScaler::scaleFactor);
}

void CanvasScaler::Awake() {
    if (Canvas* canvas = GetComponent<Canvas>()) {
        canvas->ForgetScaler();
    }
}

float CanvasScaler::ScaleFor(float screenWidth, float screenHeight) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) {
        return scaleFactor;
    }
    // log2 needs positive ratios, so an empty screen or reference falls back to 1.
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screenWidth <= 0.0f ||
        screenHeight <= 0.0f) {
        return 1.0f;
    }
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float logW = std::log2(screenWidth / referenceResolution.x);
    const float logH = std::log2(screenHeight / referenceResolution.y);
    // At match 0.5, a 2160 by 1920 screen against 1080 by 1920 has logs 1 and 0, giving 2 to the
    // power 0.5, about 1.41.
    return std::exp2(logW + (logH - logW) * match);
}

}  // namespace canopy
