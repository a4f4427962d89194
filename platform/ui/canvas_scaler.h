#pragma once
// CanvasScaler: how many screen pixels a canvas unit is worth. With ScaleWithScreenSize the canvas
// keeps its reference resolution along the width, the height or a blend of both (matched in log
// space, so a screen twice as wide and half as high scales by 1 at a match of 0.5).

#include "platform/content/serializable.h"
#include "platform/core/behaviour.h"
#include "platform/math/vector2.h"

namespace canopy {

class CanvasScaler : public Behaviour {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080.0f, 1920.0f};
    // 0 matches the width, 1 the height.
    float matchWidthOrHeight = 0.0f;
    // The factor of ConstantPixelSize.
    float scaleFactor = 1.0f;

    // Screen pixels per canvas unit for a screen of this size.
    [[nodiscard]] float ScaleFor(float screenWidth, float screenHeight) const;

protected:
    // Tells the canvas on this object, which keeps the scaler it found.
    void Awake() override;

private:
    CANOPY_SERIALIZABLE(CanvasScaler);
};

}  // namespace canopy
