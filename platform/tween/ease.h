#pragma once
// Easing functions: progress 0..1 in, eased progress out (0 at 0 and 1 at 1; back and elastic
// overshoot in between). The usual Penner shapes, in, out and in-out.

#include <cstdint>

namespace canopy {

enum class Ease : std::uint8_t {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    InElastic,
    OutElastic,
    InOutElastic,
};

// `t` is clamped to 0..1.
[[nodiscard]] float EaseValue(Ease ease, float t);

}  // namespace canopy
