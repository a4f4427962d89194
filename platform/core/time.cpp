#include "platform/core/time.h"

#include "platform/core/engine.h"

namespace canopy {
namespace {

Engine::TimeState& T() {
    return Engine::Current().time();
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
    T().fixedDeltaTime = seconds > 0.0001f ? seconds : 0.0001f;
}
float Time::fixedTime() {
    return static_cast<float>(T().fixedTime);
}
float Time::timeScale() {
    return T().timeScale;
}
void Time::SetTimeScale(float scale) {
    T().timeScale = scale > 0.0f ? scale : 0.0f;
}
float Time::maximumDeltaTime() {
    return T().maximumDeltaTime;
}
void Time::SetMaximumDeltaTime(float seconds) {
    T().maximumDeltaTime = seconds;
}
std::int64_t Time::frameCount() {
    return T().frameCount;
}
bool Time::inFixedTimeStep() {
    return T().inFixedStep;
}

}  // namespace canopy
