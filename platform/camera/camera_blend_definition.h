#pragma once
// How the brain (or a camera that switches between its children) goes from one shot to the next:
// a style, a length in seconds and, for the custom style, a curve of weight over normalised time.

#include <cstdint>

#include "platform/content/animation_curve.h"
#include "platform/content/serializable.h"

namespace canopy {

// Values are fixed: content and the camera manager's transitions store them.
enum class BlendStyle : std::int32_t {
    Cut = 0,
    EaseInOut = 1,
    EaseIn = 2,
    EaseOut = 3,
    HardIn = 4,
    HardOut = 5,
    Linear = 6,
    Custom = 7,
};

struct CameraBlendDefinition {
    BlendStyle style = BlendStyle::EaseInOut;
    float time = 2.0f;  // seconds
    AnimationCurve customCurve;

    // Seconds the blend takes: 0 for a cut or a non-positive time.
    [[nodiscard]] float Duration() const { return style == BlendStyle::Cut || !(time > 0.0f) ? 0.0f : time; }

    // In content: {"style": "EaseInOut", "time": 1.0, "customCurve": ...}; keys left out keep the defaults.
    CANOPY_RECORD(CameraBlendDefinition);
};

// The weight of the incoming shot at normalised time t (clamped to 0..1), 0 at the start and 1 at
// the end for every built-in style. A custom curve without keys reads as linear; its values are
// clamped to 0..1.
[[nodiscard]] float BlendWeight(BlendStyle style, const AnimationCurve& customCurve, float t);

}  // namespace canopy
