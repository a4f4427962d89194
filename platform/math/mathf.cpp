/*
 * Steps a value towards a target with a damped velocity that the caller keeps, and samples glm
 * noise.
 */
#include "platform/math/mathf.h"

#include <glm/gtc/noise.hpp>
#include <glm/vec2.hpp>

namespace canopy::Mathf {

float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    // Keeps omega finite for a zero or negative smoothTime.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates e^-x, the decay over this step.
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float maxChange = maxSpeed * smoothTime;
    const float originalTarget = target;
    // With maxSpeed 2 and smoothTime 0.5, going from 0 to 10 clamps change to -1, so this step
    // aims at 1.
    const float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;
    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Never overshoot the target.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        currentVelocity = deltaTime > 0.0f ? (output - originalTarget) / deltaTime : 0.0f;
    }
    return output;
}

// The noise is 0 at whole-number coordinates, so those return 0.5.
float PerlinNoise(float x, float y) {
    // glm's classic Perlin noise lies in about [-1, 1].
    return 0.5f + 0.5f * glm::perlin(glm::vec2(x, y));
}

}  // namespace canopy::Mathf
