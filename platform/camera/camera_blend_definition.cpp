/*
 * Turns a blend style and a normalised time into the weight of the incoming shot, and ties the
 * definition's fields to their keys in content.
 */
#include "platform/camera/camera_blend_definition.h"

#include "platform/content/record.h"
#include "platform/math/mathf.h"

namespace canopy {

CANOPY_DESCRIBE_RECORD(CameraBlendDefinition) {
    record.Field("style", &CameraBlendDefinition::style)
        .Field("time", &CameraBlendDefinition::time)
        .Field("customCurve", &CameraBlendDefinition::customCurve);
}

float BlendWeight(BlendStyle style, const AnimationCurve& customCurve, float t) {
    t = Mathf::Clamp01(t);
    switch (style) {
        case BlendStyle::Cut:
            return 1.0f;
        case BlendStyle::EaseInOut:
            return t * t * (3.0f - 2.0f * t);
        case BlendStyle::EaseIn:
            // Hermite from a flat start into a straight finish.
            return t * t * (2.0f - t);
        case BlendStyle::EaseOut: {
            // The ease-in curve run backwards from the end: at t = 0.25, u is 0.75 and the weight
            // is 1 - 0.5625 * 1.25, about 0.297.
            const float u = 1.0f - t;
            return 1.0f - u * u * (2.0f - u);
        }
        case BlendStyle::HardIn:
            return t * t * t;
        case BlendStyle::HardOut: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case BlendStyle::Linear:
            return t;
        case BlendStyle::Custom:
            return customCurve.length() == 0 ? t : Mathf::Clamp01(customCurve.Evaluate(t));
    }
    // Reached only by a number outside the enum's values, which then blends as linear.
    return t;
}

}  // namespace canopy
