#pragma once
// AnimationCurve: keys with time, value and tangents, evaluated as a cubic Hermite spline between
// neighbouring keys and held flat at the first and last values outside them. Menu and camera
// transitions and tweens read their shape from one.

#include <vector>

namespace canopy {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;   // slope arriving at the key
    float outTangent = 0.0f;  // slope leaving the key; an infinite slope holds the value (a step)
    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line through two keys.
    [[nodiscard]] static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd,
                                               float valueEnd);
    // An S-shaped curve: flat tangents at both keys.
    [[nodiscard]] static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd,
                                                  float valueEnd);
    [[nodiscard]] static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    // 0 for a curve without keys.
    [[nodiscard]] float Evaluate(float time) const;

    [[nodiscard]] const std::vector<Keyframe>& keys() const { return keys_; }
    // Keys are kept sorted by time; keys with equal times keep their given order.
    void SetKeys(std::vector<Keyframe> keys);
    // Returns the index of the new key.
    int AddKey(Keyframe key);
    [[nodiscard]] int length() const { return static_cast<int>(keys_.size()); }

    friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

private:
    std::vector<Keyframe> keys_;
};

}  // namespace canopy
