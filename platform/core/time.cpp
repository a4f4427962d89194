/*
 * Reads the current engine's time state afresh on each call and caches nothing, so results follow
 * whichever engine is current. Setters write to that same state through the keyed accessor. During
 * a fixed step, game time and the unscaled delta come from the fixed clock instead of the frame's.
 */
#include "platform/core/time.h"

#include "platform/core/engine.h"

namespace canopy {
namespace {

const Engine::TimeState& T() {
    return Engine::Current().time();
}

// The setters' way in; the key comes from Time's own members.
Engine::TimeState& Writable(EngineKey key) {
    return Engine::Current().time(key);
}

}  // namespace

float Time::deltaTime() {
    return T().deltaTime;
}
float Time::unscaledDeltaTime() {
    return T().inFixedStep ? T().fixedDeltaTime : T().unscaledDeltaTime;
}
float Time::time() {
    return static_cast<float>(timeAsDouble());
}
// Inside a fixed step this equals the fixed time; time() narrows the same value to float.
double Time::timeAsDouble() {
    return T().inFixedStep ? T().fixedTime : T().gameTime;
}
float Time::unscaledTime() {
    return static_cast<float>(T().realTime);
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(T().realTime);
}
double Time::realtimeSinceStartupAsDouble() {
    return T().realTime;
}
float Time::fixedDeltaTime() {
    return T().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float seconds) {
    // Zero, negative and NaN inputs all fail the comparison and become 0.0001, so the stored step
    // stays above zero.
    Writable({}).fixedDeltaTime = seconds > 0.0001f ? seconds : 0.0001f;
}
float Time::fixedTime() {
    return static_cast<float>(T().fixedTime);
}
float Time::timeScale() {
    return T().timeScale;
}
void Time::SetTimeScale(float scale) {
    // A negative scale is stored as 0, so the scale cannot run time backwards.
    Writable({}).timeScale = scale > 0.0f ? scale : 0.0f;
}
float Time::maximumDeltaTime() {
    return T().maximumDeltaTime;
}
void Time::SetMaximumDeltaTime(float seconds) {
    Writable({}).maximumDeltaTime = seconds;
}
std::int64_t Time::frameCount() {
    return T().frameCount;
}
bool Time::inFixedTimeStep() {
    return T().inFixedStep;
}

}  // namespace canopy
