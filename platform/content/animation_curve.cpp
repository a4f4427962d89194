/*
 * Keeps keys sorted by time and evaluates the curve between the two neighbours of a given time.
 * The factories go through SetKeys, and both it and AddKey preserve the order, which the binary
 * searches need.
 */
#include "platform/content/animation_curve.h"

#include <algorithm>
#include <cmath>

namespace canopy {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    SetKeys(std::move(keys));
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // Equal times would divide by zero below, so one key remains and valueEnd is dropped.
    if (timeStart == timeEnd) {
        return AnimationCurve({{timeStart, valueStart, 0.0f, 0.0f}});
    }
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve({{timeStart, valueStart, 0.0f, slope}, {timeEnd, valueEnd, slope, 0.0f}});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) {
        return AnimationCurve({{timeStart, valueStart, 0.0f, 0.0f}});
    }
    return AnimationCurve({{timeStart, valueStart, 0.0f, 0.0f}, {timeEnd, valueEnd, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return AnimationCurve({{timeStart, value, 0.0f, 0.0f}, {timeEnd, value, 0.0f, 0.0f}});
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    keys_ = std::move(keys);
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

int AnimationCurve::AddKey(Keyframe key) {
    // Lands after keys of the same time: adding time 1 to keys at 0, 1 and 1 returns index 3.
    const auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                                     [](float t, const Keyframe& k) { return t < k.time; });
    const auto index = at - keys_.begin();
    keys_.insert(at, key);
    return static_cast<int>(index);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) {
        return 0.0f;
    }
    if (time <= keys_.front().time) {
        return keys_.front().value;
    }
    if (time >= keys_.back().time) {
        return keys_.back().value;
    }
    // The segment whose end key is the first one after `time`.
    const auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                       [](float t, const Keyframe& k) { return t < k.time; });
    // A numeric time that gets here lies strictly between the first and last keys, so both
    // neighbours exist.
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float dt = b.time - a.time;
    if (dt <= 0.0f) {
        return b.value;
    }
    // An infinite slope on either side holds the earlier value until the time of the next key; put
    // into the formula, it would spoil the result.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) {
        return a.value;
    }
    const float s = (time - a.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor dt. An ease
    // from 0 to 1 over one second gives 0.15625 at 0.25.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace canopy
