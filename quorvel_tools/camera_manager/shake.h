#pragma once

#include <cstdint>
#include <memory>

#include "platform/content/serializable.h"
#include "platform/core/data_asset.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/vector3.h"

namespace QuorvelTools::CameraManager {

/// Procedural noise on the rendering camera's position and rotation, shaped by an amplitude
/// envelope. The asset is a description; Play starts a run-time copy that the camera manager keeps
/// in its list of running shakes and frees when it is done (hold a returned copy as a Ref). Shakes
/// run on game time, so they freeze while the time scale is 0.
class Shake : public canopy::DataAssetOf<Shake> {
    CANOPY_SERIALIZABLE(Shake);

public:
    static constexpr float TRANSITION_DURATION = 1.0f;  ///< seconds of the rise and fade of loops and stops
    /// Seeds of the noise are drawn from 0 to this, one per axis.
    static constexpr float SEED_RANGE = 1000.0f;

    /// The envelope of a timed shake over its duration.
    enum class SmoothTypes : std::int32_t { Constant = 0, EaseIn = 1, EaseOut = 2, EaseInOut = 3 };
    /// The noise that moves the camera: smooth Perlin noise or a sine.
    enum class NoiseTypes : std::int32_t { Perlin = 0, Sin = 1 };

    /// A looping shake (runs until stopped).
    [[nodiscard]] static std::unique_ptr<Shake> Create(SmoothTypes _smooth, NoiseTypes _noise,
                                                       canopy::Vector3 _moveExtent,
                                                       canopy::Vector3 _rotateExtent, float _speed);
    /// A shake that ends after _duration seconds.
    [[nodiscard]] static std::unique_ptr<Shake> Create(SmoothTypes _smooth, NoiseTypes _noise,
                                                       canopy::Vector3 _moveExtent,
                                                       canopy::Vector3 _rotateExtent, float _speed,
                                                       float _duration);

    /// Starts a running copy through the camera manager and returns it; this asset never runs.
    Shake* Play() const;
    /// Ends a running shake with a one-second fade, or at the manager's next step when immediate.
    void Stop(bool _immediate);
    /// The shake's transformation for the current frame: translation times rotation.
    [[nodiscard]] canopy::Matrix4x4 ComputeMatrix() const;
    /// Whether a timed or stopped shake has run its course; the manager then frees it.
    [[nodiscard]] bool IsDone() const;
    /// Prepares a copy for running: start time, random seed, and the envelope of a loop.
    void Initialize();

    /// Editor-set: the envelope and the noise.
    ///@{
    SmoothTypes smooth = SmoothTypes::EaseOut;
    NoiseTypes noise = NoiseTypes::Perlin;
    ///@}
    canopy::Vector3 moveExtent;    ///< local space
    canopy::Vector3 rotateExtent;  ///< degrees, local space
    /// Editor-set: how fast the noise runs, and whether the shake loops until stopped.
    ///@{
    float speed = 1.0f;
    bool loop = false;
    ///@}
    float duration = 1.0f;  ///< seconds, when not looping
    /// Offsets into the noise, one per axis, drawn by Initialize.
    canopy::Vector3 seed;
    float startTime = 0.0f;  ///< game time at which the current envelope began

private:
    [[nodiscard]] static std::unique_ptr<Shake> Create(SmoothTypes _smooth, NoiseTypes _noise,
                                                       canopy::Vector3 _moveExtent,
                                                       canopy::Vector3 _rotateExtent, float _speed,
                                                       float _duration, bool _loop);
    [[nodiscard]] float Progress() const;
    [[nodiscard]] static float ApplyEaseOutSin(float _start, float _end, float _value);
    [[nodiscard]] canopy::Vector3 AdjustExtents(canopy::Vector3 _extents, SmoothTypes _smooth) const;
    [[nodiscard]] canopy::Vector3 ApplyNoise(canopy::Vector3 _target, canopy::Vector3 _amplitude) const;
};

}  // namespace QuorvelTools::CameraManager
