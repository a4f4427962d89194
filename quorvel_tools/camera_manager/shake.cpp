/*
 * Turns game time into a noise offset expressed as a matrix. Play hands the asset to the camera
 * manager; a running copy needs Initialize first, since that sets the start time and seed which
 * the other methods read. ComputeMatrix samples the noise per axis and scales it by AdjustExtents,
 * which takes its envelope from Progress. IsDone reads the same Progress, so Stop ends a shake
 * merely by rewriting the envelope fields and the start time.
 */
#include "quorvel_tools/camera_manager/shake.h"

#include <cmath>

#include "platform/content/type_registry.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/math/random.h"
#include "quorvel_tools/camera_manager/camera_manager.h"

namespace QuorvelTools::CameraManager {
namespace {

constexpr float kHalfPi = 1.5707964f;

// Compares the squared length, so vectors shorter than 0.00001 count as zero.
bool IsZero(canopy::Vector3 v) {
    return v.sqrMagnitude() < 1e-10f;
}

}  // namespace

CANOPY_REGISTER_ENUM(Shake::SmoothTypes, {"Constant", Shake::SmoothTypes::Constant},
                     {"EaseIn", Shake::SmoothTypes::EaseIn}, {"EaseOut", Shake::SmoothTypes::EaseOut},
                     {"EaseInOut", Shake::SmoothTypes::EaseInOut});
CANOPY_REGISTER_ENUM(Shake::NoiseTypes, {"Perlin", Shake::NoiseTypes::Perlin},
                     {"Sin", Shake::NoiseTypes::Sin});

CANOPY_REGISTER_TYPE(Shake, "Shake") {
    type.Field("smooth", &Shake::smooth)
        .Field("noise", &Shake::noise)
        .Field("moveExtent", &Shake::moveExtent)
        .Field("rotateExtent", &Shake::rotateExtent)
        .Field("speed", &Shake::speed)
        .Field("loop", &Shake::loop)
        .Field("duration", &Shake::duration);
}

std::unique_ptr<Shake> Shake::Create(SmoothTypes _smooth, NoiseTypes _noise, canopy::Vector3 _moveExtent,
                                     canopy::Vector3 _rotateExtent, float _speed, float _duration,
                                     bool _loop) {
    auto s = std::make_unique<Shake>();
    s->smooth = _smooth;
    s->noise = _noise;
    s->moveExtent = _moveExtent;
    s->rotateExtent = _rotateExtent;
    s->speed = _speed;
    s->duration = _duration;
    s->loop = _loop;
    return s;
}

std::unique_ptr<Shake> Shake::Create(SmoothTypes _smooth, NoiseTypes _noise, canopy::Vector3 _moveExtent,
                                     canopy::Vector3 _rotateExtent, float _speed) {
    // The zero duration is a placeholder: Initialize replaces it with TRANSITION_DURATION for a
    // loop.
    return Create(_smooth, _noise, _moveExtent, _rotateExtent, _speed, 0.0f, true);
}

std::unique_ptr<Shake> Shake::Create(SmoothTypes _smooth, NoiseTypes _noise, canopy::Vector3 _moveExtent,
                                     canopy::Vector3 _rotateExtent, float _speed, float _duration) {
    return Create(_smooth, _noise, _moveExtent, _rotateExtent, _speed, _duration, false);
}

Shake* Shake::Play() const {
    return CameraManager::ShakePlay(*this);
}

void Shake::Initialize() {
    startTime = canopy::Time::time();
    seed = {canopy::Random::Range(0.0f, SEED_RANGE), canopy::Random::Range(0.0f, SEED_RANGE),
            canopy::Random::Range(0.0f, SEED_RANGE)};
    // After the first second Progress stays at 1 while a loop goes on. An envelope that falls to
    // zero there would silence it, so the falling half is dropped: EaseInOut keeps its rise and
    // EaseOut becomes constant.
    if (loop) {
        duration = TRANSITION_DURATION;
        if (smooth == SmoothTypes::EaseInOut) {
            smooth = SmoothTypes::EaseIn;
        } else if (smooth == SmoothTypes::EaseOut) {
            smooth = SmoothTypes::Constant;
        }
    }
}

float Shake::ApplyEaseOutSin(float _start, float _end, float _value) {
    return (_end - _start) * std::sin(_value * kHalfPi) + _start;
}

float Shake::Progress() const {
    // A timed shake of no length has no envelope to run through: it is over at once.
    const float c =
        duration > 0.0f ? canopy::Mathf::Clamp01((canopy::Time::time() - startTime) / duration) : 1.0f;
    // The sine makes progress fast at first and slow at the end: halfway through the duration it
    // is already about 0.71.
    return ApplyEaseOutSin(0.0f, 1.0f, c);
}

canopy::Vector3 Shake::AdjustExtents(canopy::Vector3 _extents, SmoothTypes _smooth) const {
    const float p = Progress();
    switch (_smooth) {
        case SmoothTypes::Constant:
            return _extents;
        case SmoothTypes::EaseIn:
            return _extents * p;
        case SmoothTypes::EaseOut:
            return _extents * (1.0f - p);
        case SmoothTypes::EaseInOut:
            // Progress passes 0.5 at a third of the duration, so a 3-second shake peaks after 1
            // second, at half the extents.
            return p < 0.5f ? _extents * p : _extents * (1.0f - p);
    }
    return _extents;
}

canopy::Vector3 Shake::ApplyNoise(canopy::Vector3 _target, canopy::Vector3 _amplitude) const {
    if (noise == NoiseTypes::Sin) {
        return {_amplitude.x * std::sin(_target.x), _amplitude.y * std::sin(_target.y),
                _amplitude.z * std::sin(_target.z)};
    }
    // Samples the noise along its diagonal. Values from 0 to 1 become -0.5 to 0.5, and the factor
    // 2 below stretches that to the full amplitude either way.
    auto n = [](float v) { return canopy::Mathf::PerlinNoise(v, v) - 0.5f; };
    return {2.0f * _amplitude.x * n(_target.x), 2.0f * _amplitude.y * n(_target.y),
            2.0f * _amplitude.z * n(_target.z)};
}

canopy::Matrix4x4 Shake::ComputeMatrix() const {
    const float now = canopy::Time::time();
    // Position and rotation share this sample point, so movement along an axis and the turn about
    // it keep in step.
    const canopy::Vector3 x = (seed + canopy::Vector3{now, now, now}) * speed;
    canopy::Vector3 position;
    if (!IsZero(moveExtent)) {
        position = ApplyNoise(x, AdjustExtents(moveExtent, smooth));
    }
    canopy::Quaternion rotation = canopy::Quaternion::identity();
    if (!IsZero(rotateExtent)) {
        rotation = canopy::Quaternion::Euler(ApplyNoise(x, AdjustExtents(rotateExtent, smooth)));
    }
    return canopy::Matrix4x4::TRS(position, rotation, canopy::Vector3::one());
}

bool Shake::IsDone() const {
    return !loop && Progress() >= 1.0f;
}

void Shake::Stop(bool _immediate) {
    // A timed shake this short ends soon enough by itself. The test also covers a shake already
    // stopped, so a second call does not restart its fade.
    if (!loop && duration <= TRANSITION_DURATION) {
        return;
    }
    loop = false;
    smooth = SmoothTypes::EaseOut;
    duration = TRANSITION_DURATION;
    const float now = canopy::Time::time();
    // Backdating the start by the whole fade puts Progress at 1, which makes IsDone true without a
    // separate flag.
    startTime = _immediate ? now - TRANSITION_DURATION : now;
}

}  // namespace QuorvelTools::CameraManager
